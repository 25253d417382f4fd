/*
 * Maps the nested medal event settings between JSON and C++ records. MedalEventConfigData is the
 * root; each list entry starts from a default record and is filled through its own Fields. None of
 * the keys is marked required, so an absent one keeps its default without a warning. The reward
 * entries themselves are declared in MetaRecords.h.
 */
#pragma once
// The medal event's configuration, carried as the event_data text of a MedalEvent entry in
// the game configuration's ongoingEventConfig: the rewards on offer per wager and the chance
// of each reward category.

#include <vector>

#include "common/records/JsonRecord.h"
#include "common/records/MetaRecords.h"
#include "common/records/RecordEnums.h"

namespace Corvane::Core {

struct MedalEventRewardInfo {
    // The key is wagerAmt here but wagerAmount in MedalEventWagerConfig; matching ignores only
    // case, so neither spelling stands in for the other.
    int wagerAmt = 0;
    std::vector<MedalEventRewardData> rewardsInfo;
    bool operator==(const MedalEventRewardInfo&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("wagerAmt", r.wagerAmt);
        a("rewardsInfo", r.rewardsInfo);
    }
};

struct MedalEventItemProbability {
    // With no None in the enumeration, an entry that omits its category stays in the list as
    // Currencies.
    MedalEventWagerCategory rewardCategory = MedalEventWagerCategory::Currencies;
    int categoryProbability = 0;
    bool operator==(const MedalEventItemProbability&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("rewardCategory", r.rewardCategory);
        a("categoryProbability", r.categoryProbability);
    }
};

struct MedalEventWagerConfig {
    int wagerAmount = 0;
    std::vector<MedalEventItemProbability> rewardProbability;
    bool operator==(const MedalEventWagerConfig&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("wagerAmount", r.wagerAmount);
        a("rewardProbability", r.rewardProbability);
    }
};

struct MedalEventConfigData {
    std::vector<MedalEventRewardInfo> medalRewardInfos;
    std::vector<MedalEventRewardData> medalRewardDatas;
    std::vector<MedalEventWagerConfig> medalEventItemProbability;
    double eventTimeLeft = 0;
    bool operator==(const MedalEventConfigData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("medalRewardInfos", r.medalRewardInfos);
        a("medalRewardDatas", r.medalRewardDatas);
        a("medalEventItemProbability", r.medalEventItemProbability);
        a("eventTimeLeft", r.eventTimeLeft);
    }
};

}  // namespace Corvane::Core
