#pragma once
// One running event: its type and a JSON text whose record depends on where it stands (the
// player's event state in an account or match result, the event's configuration in the game
// configuration).

#include <string>

#include "common/records/JsonRecord.h"
#include "common/records/RecordEnums.h"

namespace Corvane::Core {

struct EventsData {
    GameEventType event_type = GameEventType::MedalEvent;
    std::string event_data;

    bool operator==(const EventsData&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("event_type", r.event_type, KeyField);
        a("event_data", r.event_data);
    }
};

}  // namespace Corvane::Core
