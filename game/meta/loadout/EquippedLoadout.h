#pragma once
// The character and weapon the signed-in account has equipped, with the starting ones while no
// account is known.

#include "common/records/SharedTypes.h"

namespace Corvane::Menu {

Core::CharacterType EquippedCharacter();
Core::WeaponType EquippedWeapon();

}  // namespace Corvane::Menu
