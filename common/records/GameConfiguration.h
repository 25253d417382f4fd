#pragma once
// The tuning values and catalogues the web service hands to every client: match tuning (the
// bot's miss rate, the tutorial bot's kills, the matchmaking wait), the chest, weapon and
// character catalogues, the highest weapon level per rarity, running events and the latest
// released versions. Read-only once loaded, except for the icons attached to chest entries.

#include <string>
#include <string_view>
#include <vector>

#include "common/records/CharacterGameInfo.h"
#include "common/records/ChestGameInfo.h"
#include "common/records/EventsData.h"
#include "common/records/InGameBGParam.h"
#include "common/records/JsonRecord.h"
#include "common/records/WeaponGameInfo.h"
#include "common/records/WeaponRarityMaxLevel.h"

namespace Corvane::Core {

struct GameConfiguration {
    int maxLives = 0;
    int timeToNextLife = 0;
    int livesRefillCost = 0;
    int initialCoins = 0;
    int numExtraMoves = 0;
    int extraMovesCost = 0;
    int numExtraTime = 0;
    int extraTimeCost = 0;
    int chestMinutesPerGem = 0;
    int matchmakeTimeout = 0;  // seconds
    std::vector<std::string> bottomMenuTips;
    std::vector<int> allNewsId;
    float defaultZoomLevel = 0;
    float defaultCanvasScalingMatch = 0;
    float botMissRate = 0;
    int tutorialGhostKill = 0;
    std::vector<InGameBGParam> inGameBGPrefabList;
    std::vector<EventsData> ongoingEventConfig;
    std::vector<ChestGameInfo> allChestDataInfo;
    std::vector<WeaponGameInfo> allWeaponDataInfo;
    std::vector<CharacterGameInfo> allCharacterDataInfo;
    std::vector<WeaponRarityMaxLevel> weaponRarityMaxLevel;
    int maxLevels = 50;
    std::string currAndroidVersion;
    std::string currIOSVersion;

    // The version players should be on: the running one in the development environment,
    // otherwise the platform's latest release (every platform but Android counts as iOS).
    std::string LatestGameVersion(bool developmentEnvironment, bool isAndroid,
                                  std::string_view runningVersion) const {
        if (developmentEnvironment) return std::string(runningVersion);
        return isAndroid ? currAndroidVersion : currIOSVersion;
    }

    bool operator==(const GameConfiguration&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("maxLives", r.maxLives);
        a("timeToNextLife", r.timeToNextLife);
        a("livesRefillCost", r.livesRefillCost);
        a("initialCoins", r.initialCoins);
        a("numExtraMoves", r.numExtraMoves);
        a("extraMovesCost", r.extraMovesCost);
        a("numExtraTime", r.numExtraTime);
        a("extraTimeCost", r.extraTimeCost);
        a("chestMinutesPerGem", r.chestMinutesPerGem);
        a("matchmakeTimeout", r.matchmakeTimeout);
        a("bottomMenuTips", r.bottomMenuTips);
        a("allNewsId", r.allNewsId);
        a("defaultZoomLevel", r.defaultZoomLevel);
        a("defaultCanvasScalingMatch", r.defaultCanvasScalingMatch);
        a("botMissRate", r.botMissRate);
        a("tutorialGhostKill", r.tutorialGhostKill);
        a("inGameBGPrefabList", r.inGameBGPrefabList);
        a("ongoingEventConfig", r.ongoingEventConfig);
        a("allChestDataInfo", r.allChestDataInfo);
        a("allWeaponDataInfo", r.allWeaponDataInfo);
        a("allCharacterDataInfo", r.allCharacterDataInfo);
        a("weaponRarityMaxLevel", r.weaponRarityMaxLevel);
        a("maxLevels", r.maxLevels);
        a("currAndroidVersion", r.currAndroidVersion);
        a("currIOSVersion", r.currIOSVersion);
    }
};

}  // namespace Corvane::Core
