/*
 * Exercises the shared configuration manager without a server. Each test loads a configuration
 * from text, from a file or through InitGameInfo, then queries it and compares the answers, the
 * captured log and the recorded load warnings or error. Lookups for absent data answer with null,
 * zero or an empty value, in several cases with a warning. A load that fails keeps the
 * configuration already held.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/backend/config/GameInfoManager.h"

using namespace Corvane::Core;
using Corvane::SDK::GameInfoManager;

namespace {

class GameInfoManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Own folder per process: the same suite may run from several build folders at once.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("game_info_manager_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The flag is static and outlives a test, so it is lowered here and again in TearDown.
        GameInfoManager::Initialized = false;
        // Fetched here because the runtime, being a member, already exists when SetUp runs.
        manager = GameInfoManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        GameInfoManager::Initialized = false;
        std::error_code ec;
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(dir, ec);
    }

    // The second argument is the name of the source, in the place where a file load would have its
    // path.
    bool Load(const std::string& text) { return manager->LoadGameConfigText(text, "test config"); }

    std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
        std::filesystem::path file = dir / name;
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. An existing file of that name is replaced, which the retry test relies on.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    std::filesystem::path dir;
    // Declared before the log capture, so it is built first and destroyed after it.
    Engine::Runtime runtime;
    Engine::LogCapture log;
    GameInfoManager* manager = nullptr;
};

TEST_F(GameInfoManagerTest, InitGameInfoLoadsTheAuthoredConfiguration) {
    manager->InitGameInfo();
    EXPECT_TRUE(GameInfoManager::Initialized);
    ASSERT_TRUE(manager->gameConfig.has_value());
    // No warnings means that the authored data was read without complaint. The sizes below follow
    // that data and have to change with it.
    EXPECT_TRUE(manager->LastLoadWarnings().empty());
    EXPECT_EQ(manager->gameConfig->allWeaponDataInfo.size(), 10u);
    EXPECT_EQ(manager->gameConfig->allCharacterDataInfo.size(), 8u);
    EXPECT_EQ(manager->gameConfig->allChestDataInfo.size(), 4u);
    const WeaponGameInfo* freeze = manager->GetWeaponInfo(WeaponType::QuantumFreeze);
    ASSERT_NE(freeze, nullptr);
    EXPECT_GT(manager->GetWeaponEffectStat(WeaponType::QuantumFreeze, 1), 0.0f);
    EXPECT_GT(manager->GetWeaponRarityMaxLevel(freeze->weaponRarity), 0);
    EXPECT_TRUE(manager->GetEventConfig(GameEventType::MedalEvent).has_value());
    EXPECT_EQ(log.Count("No weapon effect data"), 0);
}

TEST_F(GameInfoManagerTest, WeaponEffectStatOutsideTheLevelsWarnsAndAnswersZero) {
    ASSERT_TRUE(Load(R"({"allWeaponDataInfo": [
        {"weaponType": "TimeLag", "levelsEffectStat": [3.0, 3.5, 4.0]}]})"));
    // Levels count from 1 while the list counts from 0: level 1 reads the first entry, 3.0, and
    // level 3 the last, 4.0.
    EXPECT_FLOAT_EQ(manager->GetWeaponEffectStat(WeaponType::TimeLag, 1), 3.0f);
    EXPECT_FLOAT_EQ(manager->GetWeaponEffectStat(WeaponType::TimeLag, 3), 4.0f);
    EXPECT_EQ(log.Count("No weapon effect data"), 0);

    struct Case {
        WeaponType type;
        int level;
        const char* warning;
    };
    // Levels 0 and -2 lie below the range, 4 lies just past the three entries, and DualShot is not
    // in the configuration at all.
    const Case cases[] = {
        {WeaponType::TimeLag, 0,
         "No weapon effect data for the weapon type of TimeLag with level of 0"},
        {WeaponType::TimeLag, 4,
         "No weapon effect data for the weapon type of TimeLag with level of 4"},
        {WeaponType::TimeLag, -2,
         "No weapon effect data for the weapon type of TimeLag with level of -2"},
        {WeaponType::DualShot, 1,
         "No weapon effect data for the weapon type of DualShot with level of 1"},
    };
    for (const Case& c : cases) {
        // Without clearing, a warning from an earlier case could satisfy the check for this one.
        log.Clear();
        EXPECT_FLOAT_EQ(manager->GetWeaponEffectStat(c.type, c.level), 0.0f);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, c.warning)) << c.warning;
    }
}

TEST_F(GameInfoManagerTest, WeaponListedTwiceTheFirstEntryWithEnoughLevelsAnswers) {
    // The type is given as the number 4 here and by name in other tests; both forms are accepted.
    ASSERT_TRUE(Load(R"({"allWeaponDataInfo": [
        {"weaponType": 4, "weaponName": "first", "levelsEffectStat": [1, 2]},
        {"weaponType": 4, "weaponName": "second", "levelsEffectStat": [10, 20, 30]}]})"));
    EXPECT_FLOAT_EQ(manager->GetWeaponEffectStat(WeaponType::EctoBlast, 2), 2.0f);
    // The first entry has only two levels, so the search goes on to the second, whose third value
    // is 30. GetWeaponInfo does not look at levels and still answers with the first entry.
    EXPECT_FLOAT_EQ(manager->GetWeaponEffectStat(WeaponType::EctoBlast, 3), 30.0f);
    EXPECT_EQ(manager->GetWeaponInfo(WeaponType::EctoBlast)->weaponName, "first");
}

TEST_F(GameInfoManagerTest, RarityAndEventLookupsWarnWhenMissing) {
    ASSERT_TRUE(Load(R"({"weaponRarityMaxLevel": [{"rarity": "Common", "max_level": 12},
                                                 {"rarity": "Common", "max_level": 99}],
                        "ongoingEventConfig": [{"event_type": 0, "event_data": "{}"}]})"));
    // With a rarity listed twice the first entry counts, so the answer is 12 and not 99. A missing
    // rarity gives 0 and a warning.
    EXPECT_EQ(manager->GetWeaponRarityMaxLevel(Rarity::Common), 12);
    EXPECT_EQ(manager->GetWeaponRarityMaxLevel(Rarity::Epic), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "No rarity of Epic setup at the server static data"));
    // The event data is handed back as the text it was given, not as a parsed object.
    EXPECT_EQ(manager->GetEventConfig(GameEventType::MedalEvent), std::optional<std::string>("{}"));
    EXPECT_FALSE(manager->GetEventConfig(GameEventType::None).has_value());
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "Event config of this event not found None"));
}

TEST_F(GameInfoManagerTest, EntryLookupsAnswerNoneForMissingTypes) {
    ASSERT_TRUE(Load(R"({"allCharacterDataInfo": [{"characterType": "Teddy", "cost": 400}]})"));
    ASSERT_NE(manager->GetCharacterInfo(CharacterType::Teddy), nullptr);
    EXPECT_EQ(manager->GetCharacterInfo(CharacterType::Teddy)->cost, 400);
    EXPECT_EQ(manager->GetCharacterInfo(CharacterType::WizKid), nullptr);
    // The loaded text has no weapon or chest section, and that gives the same null as a list
    // without the wanted type.
    EXPECT_EQ(manager->GetWeaponInfo(WeaponType::Default), nullptr);
    EXPECT_EQ(manager->GetChestInfo(ChestType::Wooden), nullptr);
}

TEST_F(GameInfoManagerTest, EffectFormatTextsAreTheTerms) {
    const std::pair<WeaponEffectType, const char*> cases[] = {
        {WeaponEffectType::Time, "Weapon/EffectTypeTime"},
        {WeaponEffectType::Radius, "Weapon/EffectTypeRadius"},
        {WeaponEffectType::Ghost, "Weapon/EffectTypeGhost"},
        {WeaponEffectType::Percent, "Weapon/EffectTypePercent"},
        {WeaponEffectType::None, ""},
        {static_cast<WeaponEffectType>(17), ""},
    };
    // As long as no translator is set, the term itself is the answer. None and the unlisted value
    // 17 give an empty text.
    for (const auto& [type, term] : cases)
        EXPECT_EQ(manager->GetWpnEffectFormatTxt(type), term);
    manager->SetTermTranslator([](std::string_view term) { return "<" + std::string(term) + ">"; });
    EXPECT_EQ(manager->GetWpnEffectFormatTxt(WeaponEffectType::Time), "<Weapon/EffectTypeTime>");
    // The translator is not applied to None, or the result would be a pair of empty brackets.
    EXPECT_EQ(manager->GetWpnEffectFormatTxt(WeaponEffectType::None), "");
}

TEST_F(GameInfoManagerTest, ChestIconsAreAttachedOncePerEntry) {
    ASSERT_TRUE(
        Load(R"({"allChestDataInfo": [{"chest_type": "Sealed"}, {"chest_type": "Mystery"}]})"));
    // This lookup finds no source and leaves the entry without icons, but does not mark it as
    // done: the lookup after the source is set still attaches them.
    EXPECT_EQ(manager->GetChestInfo(ChestType::Sealed)->chestIcons, nullptr);  // no icon tables yet

    int asked = 0;
    // These integers only lend distinct addresses to compare. The pointers made from them are not
    // to be read through as icon groups.
    int icons[4] = {};
    manager->SetChestIconSource([&](ChestType type) {
        ++asked;
        return reinterpret_cast<const ChestIconGroup*>(&icons[static_cast<int>(type)]);
    });
    ChestGameInfo* sealed = manager->GetChestInfo(ChestType::Sealed);
    ASSERT_NE(sealed, nullptr);
    EXPECT_EQ(sealed->chestIcons, reinterpret_cast<const ChestIconGroup*>(&icons[1]));
    EXPECT_EQ(manager->GetChestInfo(ChestType::Sealed), sealed);
    // The second lookup found the icons in place and did not ask again. Mystery is another entry,
    // so it raises the count to 2.
    EXPECT_EQ(asked, 1);
    manager->GetChestInfo(ChestType::Mystery);
    EXPECT_EQ(asked, 2);
}

// With nothing loaded, each lookup has to check for a configuration before it searches, and
// answers as it would for a missing entry.
TEST_F(GameInfoManagerTest, LookupsBeforeLoadingAnswerNothingAndNeverCrash) {
    EXPECT_EQ(manager->GetWeaponInfo(WeaponType::Default), nullptr);
    EXPECT_EQ(manager->GetChestInfo(ChestType::Wooden), nullptr);
    EXPECT_EQ(manager->GetCharacterInfo(CharacterType::JonesJr), nullptr);
    EXPECT_FLOAT_EQ(manager->GetWeaponEffectStat(WeaponType::LaserBeam, 1), 0.0f);
    EXPECT_EQ(manager->GetWeaponRarityMaxLevel(Rarity::Rare), 0);
    EXPECT_FALSE(manager->GetEventConfig(GameEventType::MedalEvent).has_value());
    EXPECT_TRUE(
        log.Contains("No weapon effect data for the weapon type of LaserBeam with level of 1"));
}

TEST_F(GameInfoManagerTest, BrokenPlacesLoadWhatTheyCanWithWarningsNamingTheFile) {
    // Holds a number given as text, an unknown weapon type and a list given as text, beside values
    // that are good.
    auto file = WriteFile("partly_broken_config.json", R"({
        "matchmakeTimeout": "soon",
        "botMissRate": 7.5,
        "allWeaponDataInfo": [{"weaponType": "Bazooka"}, {"weaponType": "TimeLag", "levelsEffectStat": [3]}],
        "allCharacterDataInfo": "none"})");
    ASSERT_TRUE(manager->LoadGameConfigFile(file));
    ASSERT_TRUE(manager->gameConfig);
    EXPECT_FLOAT_EQ(manager->gameConfig->botMissRate, 7.5f);
    // A value of the wrong type falls back to 0, while the good botMissRate next to it is kept.
    EXPECT_EQ(manager->gameConfig->matchmakeTimeout, 0);
    // The unknown weapon is dropped and TimeLag after it is still read, so one bad entry does not
    // cost the whole list.
    ASSERT_EQ(manager->gameConfig->allWeaponDataInfo.size(), 1u);
    EXPECT_FLOAT_EQ(manager->GetWeaponEffectStat(WeaponType::TimeLag, 1), 3.0f);

    const std::string prefix = file.string() + ": ";
    // allCharacterDataInfo appears twice: once for being text instead of a list, and once for
    // ending up empty.
    const char* expected[] = {
        "matchmakeTimeout: expected a whole number, got string \"soon\"",
        "allWeaponDataInfo[0]: entry left out",
        "allCharacterDataInfo: expected a list, got string \"none\"",
        "allChestDataInfo has no entries",  // a missing section
        "allCharacterDataInfo has no entries",
        "weaponRarityMaxLevel has no entries",
    };
    for (const char* part : expected) {
        bool found = false;
        // The path must open the same warning that contains the expected part; the two may not
        // come from different warnings.
        for (const auto& w : manager->LastLoadWarnings())
            found |= w.rfind(prefix, 0) == 0 && w.find(part) != std::string::npos;
        EXPECT_TRUE(found) << part;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, part)) << part;
    }
}

TEST_F(GameInfoManagerTest, UnusableFilesFailWithAnErrorNamingTheFileAndKeepThePrevious) {
    // Gives the failing loads something to keep: the value 15 must survive each of them.
    ASSERT_TRUE(Load(R"({"matchmakeTimeout": 15})"));
    // Broken syntax, a top level that is not an object, an empty file, a file that does not exist,
    // and a folder in place of a file.
    const std::filesystem::path files[] = {
        WriteFile("malformed_config.json", "{\"matchmakeTimeout\": 20,,}"),
        WriteFile("array_config.json", "[1, 2, 3]"),
        WriteFile("empty_config.json", ""),
        dir / "missing_config.json",
        dir,
    };
    for (const auto& file : files) {
        // Each file has to log its own error, so those of the files before it are removed first.
        log.Clear();
        EXPECT_FALSE(manager->LoadGameConfigFile(file)) << file;
        EXPECT_NE(manager->LastLoadError().find(file.string()), std::string::npos)
            << manager->LastLoadError();
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, file.string())) << file;
        ASSERT_TRUE(manager->gameConfig);
        EXPECT_EQ(manager->gameConfig->matchmakeTimeout, 15);
    }
}

TEST_F(GameInfoManagerTest, InitGameInfoFailureReportsStatus986AndRetryLoadsAgain) {
    auto file = WriteFile("retry_config.json", "{ not json");
    manager->SetLocalConfigPath(file);
    GenericJson shown;
    std::function<void()> retry;
    // Stores the retry instead of running it, so that the test can repair the file before the
    // second attempt.
    manager->SetFailurePresenter([&](const GenericJson& error, std::function<void()> again) {
        shown = error;
        retry = std::move(again);
    });
    manager->InitGameInfo();
    EXPECT_FALSE(GameInfoManager::Initialized);
    // Nothing was loaded earlier in this test, so a failed start leaves no configuration at all.
    EXPECT_FALSE(manager->gameConfig);
    EXPECT_EQ(shown.status, 986);
    EXPECT_EQ(shown.message, "No Game Info Saved.");
    EXPECT_NE(shown.description.find(file.string()), std::string::npos);
    EXPECT_TRUE(log.Contains(
        Engine::LogLevel::Error,
        "Mirefall (986): Unable to get information from game server. Please try again."));

    // Overwrites the same path, so the retry succeeds only if it reads the file again. The path
    // set on the manager is still in force.
    WriteFile("retry_config.json", R"({"tutorialGhostKill": 4})");
    ASSERT_TRUE(retry);
    retry();
    EXPECT_TRUE(GameInfoManager::Initialized);
    ASSERT_TRUE(manager->gameConfig);
    EXPECT_EQ(manager->gameConfig->tutorialGhostKill, 4);
}

}  // namespace
