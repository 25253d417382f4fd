/*
 * Loads the weapon and character tables together with the game configuration from their data files
 * and checks them against one another. The fixture reads the three afresh for each test and stops
 * early if one cannot be loaded. Walking the enum members, and not the table rows, is what exposes
 * a weapon or character without an entry. Level limits and kill counts come from the
 * configuration, so a change there may require a matching change in the weapon table.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/records/DataFiles.h"
#include "common/records/GameConfiguration.h"
#include "engine/core/Log.h"
#include "game/match/scriptable/CharactersDataScriptable.h"
#include "game/match/scriptable/WeaponDataScriptable.h"

using namespace Corvane::Core;
using namespace Corvane::Gameplay::Scriptable;

namespace {

// The authored tables against each other and the authored configuration: every weapon and
// character that can appear in a match has an entry, and upgrades cover every level.
class AuthoredTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = WeaponDataScriptable::LoadDefault(&error);
        // ASSERT leaves the set-up at once, so the optional is not dereferenced when loading has
        // failed, and the loader's error text is printed.
        ASSERT_TRUE(w) << error;
        weapons = std::move(*w);
        auto c = CharactersDataScriptable::LoadDefault(&error);
        ASSERT_TRUE(c) << error;
        characters = std::move(*c);
        auto config = ReadRecordFile<GameConfiguration>(DataFilePath("game_config.json"));
        ASSERT_TRUE(config.ok()) << config.error;
        gameConfig = std::move(*config.value);
        // The capture is a member and exists before any table is read, so a warning from any of
        // the three loads fails the test.
        EXPECT_TRUE(log.Entries().empty()) << "authored tables load without warnings";
    }

    // Goes from weapon type to rarity to that rarity's maximum level. It returns 0 if either
    // lookup finds nothing, which the caller's check for more than 1 turns into a failure.
    int MaxLevelOf(WeaponType type) const {
        for (const auto& w : gameConfig.allWeaponDataInfo)
            if (w.weaponType == type)
                for (const auto& r : gameConfig.weaponRarityMaxLevel)
                    if (r.rarity == w.weaponRarity) return r.max_level;
        return 0;
    }

    Engine::LogCapture log;
    WeaponDataScriptable weapons;
    CharactersDataScriptable characters;
    GameConfiguration gameConfig;
};

TEST_F(AuthoredTablesTest, EveryWeaponHasAnEntryWithItsActivationType) {
    struct Case {
        WeaponType type;
        PowerUpActivationType activation;
    };
    // The blast acts where its bullet lands, the beam along an aimed line; the rest act on
    // the whole side or its nearest ghosts and start at once.
    const Case cases[] = {
        {WeaponType::Default, PowerUpActivationType::InstantActivate},
        {WeaponType::QuantumFreeze, PowerUpActivationType::InstantActivate},
        {WeaponType::TimeLag, PowerUpActivationType::InstantActivate},
        {WeaponType::DevolveParticle, PowerUpActivationType::InstantActivate},
        {WeaponType::EctoBlast, PowerUpActivationType::TargetBasedBullet},
        {WeaponType::LaserBeam, PowerUpActivationType::TargetBasedAim},
        {WeaponType::EctoRadiation, PowerUpActivationType::InstantActivate},
        {WeaponType::PhotonWave, PowerUpActivationType::InstantActivate},
        {WeaponType::SingleNote, PowerUpActivationType::InstantActivate},
        {WeaponType::DualShot, PowerUpActivationType::InstantActivate},
    };
    // Ties the list to the enum: a newly added weapon fails here until it gets a row with its
    // activation type.
    ASSERT_EQ(std::size(cases), EnumInfo<WeaponType>::members.size());
    for (const Case& c : cases) {
        const WeaponParam* param = weapons.GetWeaponParam(c.type);
        ASSERT_NE(param, nullptr) << EnumName(c.type);
        EXPECT_EQ(param->powerUpActivationType, c.activation) << EnumName(c.type);
        EXPECT_FALSE(param->weaponSpritesParam.playerMidWeaponSprite.empty());
    }
}

TEST_F(AuthoredTablesTest, UpgradesCoverEveryLevelUpToTheRarityMaximumAndGrow) {
    for (const auto& member : EnumInfo<WeaponType>::members) {
        const WeaponParam* param = weapons.GetWeaponParam(member.value);
        ASSERT_NE(param, nullptr);
        int maxLevel = MaxLevelOf(member.value);
        ASSERT_GT(maxLevel, 1) << member.name;
        // Level 1 is the starting level and has no entry, so a maximum of 5 needs 4 entries.
        ASSERT_EQ(static_cast<int>(param->upgradeParams.size()), maxLevel - 1) << member.name;
        EXPECT_EQ(weapons.PowerUpCoinCost(member.value, 1), 0) << member.name;
        for (int level = 2; level <= maxLevel; ++level) {
            // Entries begin at level 2, so level n sits at index n - 2: level 2 at 0, level 5 at
            // 3.
            const auto& entry = param->upgradeParams[static_cast<size_t>(level - 2)];
            EXPECT_EQ(entry.upgradeLevel, level) << member.name;
            EXPECT_GT(weapons.PowerUpCardCost(member.value, level),
                      weapons.PowerUpCardCost(member.value, level - 1))
                << member.name << level;
            // Costs must rise strictly. Level 1 costs 0 coins, so level 2 must already cost
            // something.
            EXPECT_GT(weapons.PowerUpCoinCost(member.value, level),
                      weapons.PowerUpCoinCost(member.value, level - 1))
                << member.name << level;
        }
        // The table's kill counts mirror the configured ones the match uses.
        for (const auto& w : gameConfig.allWeaponDataInfo) {
            if (w.weaponType == member.value) {
                EXPECT_EQ(param->killsToActivate, w.weaponAffectVal) << member.name;
            }
        }
    }
}

TEST_F(AuthoredTablesTest, EveryCharacterHasPictures) {
    for (const auto& member : EnumInfo<CharacterType>::members) {
        const CharacterSpritesParam* param = characters.GetCharacterSpriteParam(member.value);
        ASSERT_NE(param, nullptr) << member.name;
        // The entry must carry the type it was looked up by, which rules out a substitute being
        // returned for a missing character.
        EXPECT_EQ(param->characterType, member.value);
        EXPECT_FALSE(param->spriteGroup.enemyMidAimBodySprite.empty()) << member.name;
        EXPECT_FALSE(param->spriteGroup.playerRightFireBodySprite.empty()) << member.name;
    }
    // A table without entries answers with null and not a default, so callers must check the
    // result.
    CharactersDataScriptable empty;
    EXPECT_EQ(empty.GetCharacterSpriteParam(CharacterType::Teddy), nullptr);
}

}  // namespace
