/*
 * Keeps one figure in step with the account by polling: Update compares the equipped character and
 * weapon with the pair last drawn and calls Refresh only on a difference. OnEnable and the return
 * from the shop call Refresh directly, changed or not. Both paths fall back to JonesJr and the
 * default weapon when nothing is equipped.
 */
#include "game/meta/loadout/CharacterStage.h"

#include "game/account/AccountManager.h"
#include "game/meta/loadout/S_MenuCharacter.h"

namespace Corvane::Menu {

void CharacterStage::OnEnable() {
    Refresh();
}

void CharacterStage::Update() {
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    if (!account) return;
    auto character = account->equippedCharacter ? account->equippedCharacter->characterType
                                                : Core::CharacterType::JonesJr;
    auto weapon =
        account->equippedWeapon ? account->equippedWeapon->weaponType : Core::WeaponType::Default;
    if (!_shown || character != _character || weapon != _weapon) Refresh();
}

void CharacterStage::Refresh() {
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    if (!account || !view) return;
    _character = account->equippedCharacter ? account->equippedCharacter->characterType
                                            : Core::CharacterType::JonesJr;
    _weapon =
        account->equippedWeapon ? account->equippedWeapon->weaponType : Core::WeaponType::Default;
    view->InitCharacter({_character, true});
    view->SetCharacterWpnToCurrentWpn(_weapon);
    view->Draw(true, Engine::Color::white(), Engine::Color::white(), 1.0f, 1.0f);
    // Set only after a draw, so a Refresh that returned early for lack of an account or view is
    // tried again by the next Update.
    _shown = true;
}

}  // namespace Corvane::Menu
