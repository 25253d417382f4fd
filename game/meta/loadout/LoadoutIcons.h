#pragma once
// The icon-table lookups the loadout views share: the first group of a weapon or character
// type, and the pictures of a character holding a weapon (body, back hand, weapon, front hand,
// the hands chosen by the weapon's posture).

#include <string>

#include "common/records/SharedTypes.h"
#include "game/ui/IconTables.h"

namespace Corvane::Menu {

struct HeldWeaponLook {
    std::string body;
    std::string backHand;
    std::string weapon;
    std::string frontHand;
};

class LoadoutIcons {
  public:
    static const Core::WeaponIconGroup* Weapon(Core::WeaponType type);
    static const Core::CharacterIconGroup* Character(Core::CharacterType type);
    static HeldWeaponLook Holding(Core::CharacterType character, Core::WeaponType weapon);
};

}  // namespace Corvane::Menu
