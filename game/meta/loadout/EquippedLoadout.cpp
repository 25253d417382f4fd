/*
 * Reads the account afresh on every call and keeps no copy, so callers see a changed loadout at
 * once.
 */
#include "game/meta/loadout/EquippedLoadout.h"

#include "game/account/AccountManager.h"

namespace Corvane::Menu {

Core::CharacterType EquippedCharacter() {
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    // The condition covers both gaps: no account, and an account with nothing equipped, give the
    // same fallback.
    return account && account->equippedCharacter ? account->equippedCharacter->characterType
                                                 : Core::CharacterType::JonesJr;
}

Core::WeaponType EquippedWeapon() {
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    return account && account->equippedWeapon ? account->equippedWeapon->weaponType
                                              : Core::WeaponType::Default;
}

}  // namespace Corvane::Menu
