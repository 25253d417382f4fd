#pragma once
// The authored icon tables: pictures (asset names, empty for none) of the characters with
// their hands, the weapons, the chests and the shop items. Lookups by type return the first
// entry of that type, or none.

#include <optional>
#include <string>
#include <vector>

#include "common/records/RecordEnums.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Core {

enum class CharacterHandType { HAND_A = 0, HAND_B = 1 };

struct CharacterHandIcons {
    CharacterHandType handType = CharacterHandType::HAND_A;
    std::string frontHand;
    std::string backHand;
};

struct CharacterIconGroup {
    CharacterType characterType = CharacterType::JonesJr;
    std::string characterSprite;
    std::string roundCharacterSprite;
    std::vector<CharacterHandIcons> allTypeOfHands;

    std::optional<std::string> GetFrontHand(CharacterHandType handType) const;
    std::optional<std::string> GetBackHand(CharacterHandType handType) const;
};

struct CharacterIconScriptable {
    std::vector<CharacterIconGroup> characterIconGroup;
    // Logs a warning when no entry has the type.
    std::optional<std::string> GetCharacterSprite(CharacterType type) const;
};

struct WeaponIconGroup {
    CharacterHandType handType = CharacterHandType::HAND_A;
    WeaponType weaponType = WeaponType::Default;
    std::string wpnSprite;
};

struct WeaponIconScriptable {
    std::vector<WeaponIconGroup> weaponIconGroup;
    // Logs a warning when no entry has the type.
    std::optional<std::string> GetWeaponSprite(WeaponType type) const;
};

struct ChestIconGroup {
    ChestType chestType = ChestType::None;
    std::string unlockedSprite;
    std::string notUnlockedSprite;
    std::string unlockingSprite;
    std::string openedOpenCoverSprite;
};

struct ChestIconScriptable {
    std::vector<ChestIconGroup> chestIconGroups;
};

struct ShopIconGroup {
    ShopItemType shopItemType = ShopItemType::Coins;
    std::string icon;
};

struct ShopIconScriptable {
    std::vector<ShopIconGroup> shopIconGroups;
};

struct IconsCentreSettings {
    CharacterIconScriptable characterIconScriptable;
    WeaponIconScriptable weaponIconScriptable;
    ChestIconScriptable chestIconScriptable;
    ShopIconScriptable shopIconScriptable;
};

}  // namespace Corvane::Core
