#pragma once
// The records the game itself sends: the match's session log (the score upload's "json"
// field, when one is kept) and the activity log's envelope around any record.

#include <string>
#include <vector>

#include "common/records/JsonRecord.h"
#include "common/records/RecordEnums.h"

namespace Corvane::Logging {

struct GamePlayActionDetails {
    Core::GamePlayActionType at = Core::GamePlayActionType::None;
    int p1 = 0;
    int p2 = 0;
    int tm = 0;

    bool operator==(const GamePlayActionDetails&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("at", r.at, Core::WriteAsName);
        a("p1", r.p1);
        a("p2", r.p2);
        a("tm", r.tm);
    }
};

struct GamePlaySession {
    int h = 0;
    int w = 0;
    int sd = 0;
    std::vector<GamePlayActionDetails> act;
    int em = 0;
    int ms = 0;
    std::string startDt;  // ISO 8601
    std::string endDt;

    bool operator==(const GamePlaySession&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("h", r.h);
        a("w", r.w);
        a("sd", r.sd);
        a("act", r.act);
        a("em", r.em);
        a("ms", r.ms);
        a("startDt", r.startDt);
        a("endDt", r.endDt);
    }
};

template <class T>
struct TrackPlayerActivity {
    int score = 0;
    int current_level = 0;
    int request_level = 0;
    T tracked_data{};

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("score", r.score);
        a("current_level", r.current_level);
        a("request_level", r.request_level);
        a("tracked_data", r.tracked_data);
    }
};

}  // namespace Corvane::Logging
