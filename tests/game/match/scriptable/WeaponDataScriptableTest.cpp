/*
 * Reads a weapon table from JSON text and checks what its lookups answer: a weapon's entry, its
 * upgrade costs at a level, its kills to charge and its effect value. Most tests parse the same
 * sparse text through one helper and query the result. The effect value comes from the game
 * configuration held by a singleton, so that test loads a configuration first. The last test
 * writes a cut-off file and checks that loading it fails with an error and a log line naming the
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/scriptable/WeaponDataScriptable.h"

using namespace Corvane::Core;
using namespace Corvane::Gameplay::Scriptable;
using Corvane::SDK::GameInfoManager;

namespace {

// A parse error is recorded as a test failure and an empty table is returned, so the caller can go
// on without touching an absent value.
WeaponDataScriptable TableFrom(const std::string& text) {
    auto result = ReadRecordText<WeaponDataScriptable>(text);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.value.value_or(WeaponDataScriptable{});
}

// Levels 2, 5 and 8 leave gaps for the cost lookup to bridge, and the second EctoBlast row, with
// 99 kills, must lose to the first.
const char* SparseTable = R"({"weaponParams": [
    {"weaponType": "EctoBlast", "powerUpActivationType": "TargetBasedBullet", "killsToActivate": 10,
     "upgradeParams": [{"upgradeLevel": 2, "cardsNeeded": 4, "coinsNeeded": 100},
                       {"upgradeLevel": 5, "cardsNeeded": 30, "coinsNeeded": 1000},
                       {"upgradeLevel": 8, "cardsNeeded": 120, "coinsNeeded": 5000}]},
    {"weaponType": "EctoBlast", "killsToActivate": 99}]})";

TEST(WeaponDataScriptableTest, UpgradeCostsComeFromTheLastEntryNotAboveTheLevel) {
    WeaponDataScriptable table = TableFrom(SparseTable);
    struct Case {
        int level, cards, coins;
    };
    // Level 7 has no entry and falls back to level 5, so 30 cards and 1000 coins. Level 40 stays
    // on the entry for 8, while 1 and -1 lie below the lowest entry and cost nothing.
    const Case cases[] = {
        {1, 0, 0},     {2, 4, 100},    {3, 4, 100},     {4, 4, 100}, {5, 30, 1000},
        {7, 30, 1000}, {8, 120, 5000}, {40, 120, 5000}, {-1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.PowerUpCardCost(WeaponType::EctoBlast, c.level), c.cards) << c.level;
        EXPECT_EQ(table.PowerUpCoinCost(WeaponType::EctoBlast, c.level), c.coins) << c.level;
    }
}

TEST(WeaponDataScriptableTest, FirstEntryOfATypeAnswersAndMissingTypesAnswerNothing) {
    WeaponDataScriptable table = TableFrom(SparseTable);
    const WeaponParam* blast = table.GetWeaponParam(WeaponType::EctoBlast);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->powerUpActivationType, PowerUpActivationType::TargetBasedBullet);
    // 99 here would mean that the later duplicate had replaced the first row.
    EXPECT_EQ(table.PowerUpKillsNeeded(WeaponType::EctoBlast), 10);

    EXPECT_EQ(table.GetWeaponParam(WeaponType::LaserBeam), nullptr);
    EXPECT_EQ(table.PowerUpKillsNeeded(WeaponType::LaserBeam), 0);
    EXPECT_EQ(table.PowerUpCardCost(WeaponType::LaserBeam, 3), 0);
    EXPECT_EQ(table.PowerUpCoinCost(WeaponType::LaserBeam, 3), 0);
}

TEST(WeaponDataScriptableTest, UpgradeEntriesOutOfOrderStillGiveTheNearestLowerLevel) {
    WeaponParam param;
    // Level 6 must give 1000 from the level 5 entry, although the level 2 entry stands later in
    // the list.
    param.upgradeParams = {{5, 30, 1000, 0}, {2, 4, 100, 0}};
    EXPECT_EQ(param.CoinCost(3), 100);
    EXPECT_EQ(param.CoinCost(6), 1000);
    EXPECT_EQ(param.CoinCost(1), 0);
}

TEST(WeaponDataScriptableTest, EffectValueIsTheConfiguredStat) {
    Engine::Runtime runtime;
    Engine::LogCapture log;
    GameInfoManager* info = GameInfoManager::Instance();
    ASSERT_TRUE(info->LoadGameConfigText(
        R"({"allWeaponDataInfo": [{"weaponType": "SingleNote", "levelsEffectStat": [4, 4.5]}]})",
        "test config"));
    WeaponDataScriptable table = TableFrom(SparseTable);
    // Stats count from level 1, so level 2 reads the second value, 4.5. Level 3 is past the end
    // and yields 0 with a log line.
    EXPECT_FLOAT_EQ(table.PowerUpEffectValue(WeaponType::SingleNote, 2), 4.5f);
    EXPECT_FLOAT_EQ(table.PowerUpEffectValue(WeaponType::SingleNote, 3), 0.0f);
    EXPECT_TRUE(
        log.Contains("No weapon effect data for the weapon type of SingleNote with level of 3"));
}

TEST(WeaponDataScriptableTest, UnusableFileGivesNothingAndAnErrorNamingIt) {
    auto file = std::filesystem::path(::testing::TempDir()) /
                ("weapon_table_broken_" + std::to_string(::getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(file) << R"({"weaponParams": [)";
    Engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(WeaponDataScriptable::Load(file, &error).has_value());
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, file.string()));
    std::filesystem::remove(file);
}

}  // namespace
