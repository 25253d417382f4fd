/*
 * Checks the icon tables that are read from JSON and looked up by type. The fixture gives
 * IconsCentre a source function that parses the text below, and Instance() then serves its tables.
 * Lookups that find nothing return an empty optional or a null pointer, and some also log a
 * warning. The source is shared by the whole program, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/ui/IconsCentre.h"

using namespace Corvane::Core;

namespace {

// Types may be given by name or by number, as "NuttySci" and 1 show. Fields may be left out: the
// second character has neither a round sprite nor hands.
constexpr const char* Tables = R"({
  "characterIconGroup": [
    {"characterType": "NuttySci", "characterSprite": "c/nutty.svg", "roundCharacterSprite": "c/nutty_r.svg",
     "allTypeOfHands": [{"handType": "HAND_B", "frontHand": "h/bf.svg", "backHand": "h/bb.svg"}]},
    {"characterType": 1, "characterSprite": "c/second.svg"}],
  "weaponIconGroup": [{"handType": 0, "weaponType": "LaserBeam", "wpnSprite": "w/laser.svg"}],
  "chestIconGroups": [{"chestType": "Ancient", "unlockedSprite": "ch/a.svg"}],
  "shopIconGroups": [{"shopItemType": "Gems", "icon": "s/gems.svg"}]})";

class IconsCentreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The source has to be set before a test asks for Instance(), because the tables are taken
        // from it.
        IconsCentre::SetSource([] { return IconsCentre::FromJson(Tables); });
    }
    void TearDown() override { IconsCentre::SetSource({}); }
};

TEST_F(IconsCentreTest, LookupsReturnTheFirstEntryOfTheType) {
    IconsCentre& icons = IconsCentre::Instance();
    EXPECT_EQ(icons.GetCharacterIconGroups().size(), 2u);
    EXPECT_EQ(icons.GetCharacterRoundIcon(CharacterType::NuttySci), "c/nutty_r.svg");
    // No entry exists for Teddy, so the result is empty and not the sprite of another character.
    EXPECT_EQ(icons.GetCharacterRoundIcon(CharacterType::Teddy), std::nullopt);
    EXPECT_EQ(icons.settings().characterIconScriptable.GetCharacterSprite(CharacterType::NuttySci),
              "c/nutty.svg");
    const auto& group = icons.GetCharacterIconGroups()[0];
    EXPECT_EQ(group.GetFrontHand(CharacterHandType::HAND_B), "h/bf.svg");
    // The group lists HAND_B alone, so asking for the other hand gives nothing.
    EXPECT_EQ(group.GetBackHand(CharacterHandType::HAND_A), std::nullopt);
    ASSERT_NE(icons.GetChestIconGroup(ChestType::Ancient), nullptr);
    EXPECT_EQ(icons.GetChestIconGroup(ChestType::Ancient)->unlockedSprite, "ch/a.svg");
    EXPECT_EQ(icons.GetChestIconGroup(ChestType::Wooden), nullptr);
    EXPECT_EQ(icons.GetShopIconByItemType(ShopItemType::Gems), "s/gems.svg");
    EXPECT_EQ(icons.GetShopIconByItemType(ShopItemType::Coins), std::nullopt);
}

TEST_F(IconsCentreTest, MissingSpritesWarnWithTheTypeName) {
    Engine::LogCapture log;
    const auto& s = IconsCentre::Instance().settings();
    EXPECT_EQ(s.characterIconScriptable.GetCharacterSprite(CharacterType::Teddy), std::nullopt);
    // The warning ends with the name of the type, which tells whoever fills the tables which entry
    // to add.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "No character sprite of this character type set in "
                             "CharacterIconScriptable Teddy"));
    EXPECT_EQ(s.weaponIconScriptable.GetWeaponSprite(WeaponType::DualShot), std::nullopt);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning,
                     "No weapon sprite of this weapon type set in WeaponIconScriptable DualShot"));
    EXPECT_EQ(s.weaponIconScriptable.GetWeaponSprite(WeaponType::LaserBeam), "w/laser.svg");
}

TEST_F(IconsCentreTest, WithoutTheResourceTablesAreEmpty) {
    // A source that returns null must still leave a usable instance, with empty groups and null
    // lookups.
    IconsCentre::SetSource([] { return std::shared_ptr<IconsCentreSettings>(); });
    IconsCentre& icons = IconsCentre::Instance();
    EXPECT_TRUE(icons.GetShopIconGroups().empty());
    EXPECT_EQ(icons.GetChestIconGroup(ChestType::Ancient), nullptr);
    // The array is never closed, so parsing fails and gives null, the same value a source returns
    // when it has no tables.
    EXPECT_EQ(IconsCentre::FromJson("[1, 2"), nullptr);
}

}  // namespace
