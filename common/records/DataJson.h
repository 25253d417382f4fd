/*
 * Joins the status fields that every answer shares with a payload of type T, so one template
 * serves all the typed answers named below. The payload sits under its own key and the shared
 * fields stay at the top level, so status can be checked the same way whatever T is.
 */
#pragma once
// A typed answer of the web service: the base record plus its payload under "data".

#include "common/records/AccountDetails.h"
#include "common/records/AnswerRecords.h"
#include "common/records/GameConfiguration.h"
#include "common/records/GenericJson.h"
#include "common/records/MetaRecords.h"

namespace Corvane::Core {

template <class T>
struct DataJson : GenericJson {
    // Value-initialised, so T must be default constructible and numbers start at zero. A default
    // payload is therefore no sign of success; IsSuccess() decides that from status.
    T data{};

    bool operator==(const DataJson&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        // This Fields hides the base's, so the base has to be called explicitly or status,
        // description and message would be lost. r is passed on as the derived record, which has
        // those members by inheritance.
        GenericJson::Fields(a, r);
        a("data", r.data);
    }
};

using TokenJson = DataJson<Token>;
using AccountDetailsJson = DataJson<AccountDetails>;
using GameInfoJSON = DataJson<GameConfiguration>;
using LoginFreeGemJson = DataJson<FreeGemData>;
using MatchJsonResult = DataJson<MatchResultData>;
using OpenChestRewardJson = DataJson<OpenChestReward>;
using UpgradePlayerWeaponDetailJson = DataJson<UpgradePlayerWeaponDetail>;
using MenuEditChangesJson = DataJson<MenuEditChangesData>;
using PlayerCharacterDetailsJSON = DataJson<PlayerCharactersDetails>;
using LeaderboardJSON = DataJson<LeaderboardData>;
using NewsDataJson = DataJson<NewsData>;
using MatchmakingDetailsJson = DataJson<MatchmakingDetails>;
using GameShopPackagesJson = DataJson<std::vector<GameShopPackagesData>>;
using LocationCheckInfo = DataJson<LocationReturnInfo>;
using MaintenanceDetailsJson = DataJson<MaintenanceDetailsData>;
using BetaTestEndDateTimeJSON = DataJson<BetaTestEndDateTimeJSONData>;
using MedalEventRewardDataJson = DataJson<MedalEventRewardData>;

}  // namespace Corvane::Core
