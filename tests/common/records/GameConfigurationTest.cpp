/*
 * Checks how a GameConfiguration is read from JSON: what it holds when the text is silent, how
 * catalogue entries and their enumerations come in, and which version string it reports for a
 * platform. The later tests turn to the authored game_config.json, found through DataFilePath, and
 * require its catalogues to be complete and to agree with one another. Reading gives a result with
 * a value, an error and warnings, so a test asserts ok() before it dereferences the value.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/records/DataFiles.h"
#include "common/records/GameConfiguration.h"

using namespace Corvane::Core;

namespace {

TEST(GameConfigurationTest, EmptyTextGivesDefaults) {
    auto result = ReadRecordText<GameConfiguration>("{}");
    ASSERT_TRUE(result.ok());
    const GameConfiguration& c = *result.value;
    EXPECT_EQ(c.maxLevels, 50);
    EXPECT_TRUE(c.ongoingEventConfig.empty());
    EXPECT_TRUE(c.inGameBGPrefabList.empty());
    EXPECT_TRUE(c.allWeaponDataInfo.empty());
    EXPECT_EQ(c.matchmakeTimeout, 0);
    EXPECT_TRUE(result.warnings.empty());
}

TEST(GameConfigurationTest, ReadsCatalogueEntriesByNumberOrName) {
    // One entry mixes the accepted forms: weaponType as a number, weaponRarity as a name,
    // weaponEffectType as a name in lower case. The second chest spells its key in capitals. None
    // of this may cause a warning.
    auto result = ReadRecordText<GameConfiguration>(R"({
        "allWeaponDataInfo": [{"weaponName": "Freezer", "weaponType": 1, "weaponRarity": "Rare",
                               "weaponEffectType": "time", "weaponAffectVal": 12,
                               "levelsEffectStat": [2, 2.5], "limited": true}],
        "allChestDataInfo": [{"chest_type": -1}, {"CHEST_TYPE": "Ancient", "unlock_time": 60}],
        "weaponRarityMaxLevel": [{"rarity": "Epic", "max_level": 8}],
        "ongoingEventConfig": [{"event_type": "MedalEvent", "event_data": "{\"x\":1}"}],
        "maxLevels": 30, "botMissRate": 12.5, "currIOSVersion": "1.2.3"})");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.warnings.empty());
    const GameConfiguration& c = *result.value;
    ASSERT_EQ(c.allWeaponDataInfo.size(), 1u);
    const WeaponGameInfo& w = c.allWeaponDataInfo[0];
    EXPECT_EQ(w.weaponType, WeaponType::QuantumFreeze);
    EXPECT_EQ(w.weaponRarity, Rarity::Rare);
    EXPECT_EQ(w.weaponEffectType, WeaponEffectType::Time);
    EXPECT_EQ(w.levelsEffectStat, (std::vector<float>{2.0f, 2.5f}));
    EXPECT_TRUE(w.limited);
    ASSERT_EQ(c.allChestDataInfo.size(), 2u);
    EXPECT_EQ(c.allChestDataInfo[0].chest_type, ChestType::None);
    EXPECT_EQ(c.allChestDataInfo[1].chest_type, ChestType::Ancient);
    EXPECT_EQ(c.allChestDataInfo[1].unlock_time, 60);
    // The payload stays text: the escaped quotes are undone once and the JSON inside is not
    // parsed.
    EXPECT_EQ(c.ongoingEventConfig[0].event_data, "{\"x\":1}");
    EXPECT_EQ(c.maxLevels, 30);
    EXPECT_FLOAT_EQ(c.botMissRate, 12.5f);
}

TEST(GameConfigurationTest, LatestGameVersionByPlatform) {
    GameConfiguration c;
    c.currAndroidVersion = "1.4.0";
    c.currIOSVersion = "1.3.9";
    // With the first argument false, the second picks Android over iOS. With it true, the third
    // argument comes back instead of either stored version.
    EXPECT_EQ(c.LatestGameVersion(false, true, "0.1.0"), "1.4.0");
    EXPECT_EQ(c.LatestGameVersion(false, false, "0.1.0"), "1.3.9");
    EXPECT_EQ(c.LatestGameVersion(true, true, "0.1.0"), "0.1.0");
}

TEST(GameConfigurationTest, AuthoredConfigurationIsCompleteAndRoundTrips) {
    auto result = ReadRecordFile<GameConfiguration>(DataFilePath("game_config.json"));
    ASSERT_TRUE(result.ok()) << result.error;
    // The streamed front() is evaluated only if the expectation fails, and then the list has an
    // entry to show.
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
    const GameConfiguration& c = *result.value;

    // A set counts distinct types, so a weapon listed twice cannot make up for one that is absent.
    std::set<WeaponType> weapons;
    for (const auto& w : c.allWeaponDataInfo) {
        weapons.insert(w.weaponType);
        EXPECT_FALSE(w.weaponName.empty());
        EXPECT_FALSE(w.weaponDesc.empty());
        // Every level a weapon can reach has an effect value.
        int maxLevel = 0;
        // There is no break, so the last row for a rarity wins. A rarity without a row leaves 0,
        // which the next expectation rejects.
        for (const auto& r : c.weaponRarityMaxLevel)
            if (r.rarity == w.weaponRarity) maxLevel = r.max_level;
        EXPECT_GT(maxLevel, 0) << EnumName(w.weaponType);
        EXPECT_EQ(static_cast<int>(w.levelsEffectStat.size()), maxLevel) << EnumName(w.weaponType);
        if (w.weaponType != WeaponType::Default) {
            EXPECT_GT(w.weaponAffectVal, 0) << EnumName(w.weaponType);
            EXPECT_NE(w.weaponEffectType, WeaponEffectType::None) << EnumName(w.weaponType);
            // Starting at 1 keeps i - 1 valid, and an empty list skips the loop. Equal neighbours
            // pass: 2, 2, 3 is accepted, while 2, 3, 2.5 is not.
            for (size_t i = 1; i < w.levelsEffectStat.size(); ++i)
                EXPECT_GE(w.levelsEffectStat[i], w.levelsEffectStat[i - 1])
                    << EnumName(w.weaponType);
        }
    }
    EXPECT_EQ(weapons.size(), EnumInfo<WeaponType>::members.size());
    std::set<CharacterType> characters;
    for (const auto& ch : c.allCharacterDataInfo)
        characters.insert(ch.characterType);
    EXPECT_EQ(characters.size(), EnumInfo<CharacterType>::members.size());
    std::set<ChestType> chests;
    for (const auto& ch : c.allChestDataInfo)
        chests.insert(ch.chest_type);
    EXPECT_EQ(chests, (std::set<ChestType>{ChestType::Wooden, ChestType::Sealed, ChestType::Ancient,
                                           ChestType::Mystery}));
    EXPECT_GT(c.matchmakeTimeout, 0);
    EXPECT_GT(c.tutorialGhostKill, 0);
    EXPECT_GT(c.botMissRate, 0.0f);
    EXPECT_LT(c.botMissRate, 100.0f);
    EXPECT_FALSE(c.bottomMenuTips.empty());
    EXPECT_FALSE(c.currAndroidVersion.empty());
    EXPECT_FALSE(c.ongoingEventConfig.empty());

    // Equality after writing and reading again exposes a member that is read but not written,
    // provided the file gives it something other than its default.
    auto again = ReadRecordText<GameConfiguration>(WriteRecordText(c));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again.value, c);
}

// A file cut short anywhere never crashes the reader: it either fails cleanly or reads.
TEST(GameConfigurationTest, TruncatedFilesFailCleanly) {
    std::string error;
    auto text = ReadTextFile(DataFilePath("game_config.json"), error);
    ASSERT_TRUE(text) << error;
    // substr(0, closing) leaves the last brace out, so even the longest prefix is an unclosed
    // object. A longer cut would hold the whole object and could read.
    const size_t closing = text->rfind('}');
    for (size_t cut = 0; cut <= closing; cut += 97) {
        auto result = ReadRecordText<GameConfiguration>(std::string_view(*text).substr(0, cut));
        EXPECT_FALSE(result.ok()) << cut;
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(GameConfigurationTest, MissingFileErrorNamesTheFile) {
    auto result = ReadRecordFile<GameConfiguration>("/nonexistent/dir/game_config.json");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("/nonexistent/dir/game_config.json"), std::string::npos);
}

}  // namespace
