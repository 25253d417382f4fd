/*
 * Takes the player's edit from opening to a saved or dropped choice. Opening rebuilds the
 * character carousel and puts both managers into editing; each manager then holds its own unsaved
 * choice. Going back compares those choices with the account and either closes at once or asks
 * first. Saving runs asynchronously, and success, failure and refusal all end in
 * CloseEditCharacterPanel, which deactivates the object.
 */
#include "game/meta/loadout/EditPanel.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/meta/MetaUi.h"
#include "game/meta/loadout/CharactersManager.h"
#include "game/meta/loadout/WeaponManager.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"

namespace Corvane::Menu {

using Engine::Localisation;

void EditPanel::Awake() {
    MetaUi::OnClick(backButton.get(), this, &EditPanel::OnClickBackFromEditCharacter);
}

void EditPanel::Start() {
    // Until this is set OnEnable does nothing, so the first opening waits for InitWeapons; later
    // activations open through OnEnable.
    _started = true;
    if (weaponManager) weaponManager->InitWeapons();
    OnClickEditCharacter();
}

void EditPanel::OnEnable() {
    if (_started) OnClickEditCharacter();
}

void EditPanel::OnClickEditCharacter() {
    if (charactersManager) {
        // The account may have changed since the panel was made (a purchase, a reveal).
        charactersManager->InitPlayerCharacters();
        // Has to follow the rebuild, which leaves the carousel at rest with editing off.
        charactersManager->OnEnterEditMode();
    }
    if (weaponManager) weaponManager->OnEnterEditMode();
    for (auto& object : hideWhileEditing)
        MetaUi::SetActive(object, false);
    _editing = true;
    if (Core::S_TutorialPlugin::Instance()) Core::TutorialSteps::AttachTo(gameObject());
}

bool EditPanel::HasMadeAnyEditChanges() const {
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    // With no account there is nothing to compare with, so going back closes without a question.
    if (!account) return false;
    Core::CharacterType character = account->equippedCharacter
                                        ? account->equippedCharacter->characterType
                                        : Core::CharacterType::JonesJr;
    Core::WeaponType weapon =
        account->equippedWeapon ? account->equippedWeapon->weaponType : Core::WeaponType::Default;
    // Either difference is enough: the same character with another weapon counts as a change. A
    // missing manager counts as unchanged.
    return (charactersManager && charactersManager->GetCachedCharacterType() != character) ||
           (weaponManager && weaponManager->GetCachedWpnType() != weapon);
}

void EditPanel::OnClickBackFromEditCharacter() {
    if (!HasMadeAnyEditChanges()) {
        CloseEditCharacterPanel();
        return;
    }
    Engine::Ref<EditPanel> self(this);
    // The first callback saves; the second drops the choice by closing. The panel stays open until
    // one of them runs.
    Core::Messager::ShowMessage(
        Localisation::Get("Menu/SaveEditChangesHead"), Localisation::Get("Menu/SaveEditChangesMsg"),
        [self] {
            if (self) self->SaveChanges();
        },
        [self] {
            if (self) self->CloseEditCharacterPanel();
        });
}

void EditPanel::SaveChanges() {
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    if (!api || !charactersManager || !weaponManager) return;
    Core::LoadingPanel::Loading(true);
    Engine::Ref<EditPanel> self(this);
    api->SaveMenuEditChanges(
        charactersManager->GetCachedCharacterType(), weaponManager->GetCachedWpnType(),
        [self](const Core::MenuEditChangesData& saved) {
            // The loading panel is taken down before self is tested, in both answers, so it does
            // not stay up if this panel has gone meanwhile.
            Core::LoadingPanel::Loading(false);
            if (self) self->OnSaveSuccess(saved);
        },
        [self](const Core::GenericJson& error) {
            Core::LoadingPanel::Loading(false);
            Core::Messager::ShowMessage(Localisation::Get("ErrorMsg/FailErrorHead"),
                                        error.description, [] {});
            // The account has not been touched here, so closing returns the character carousel to
            // the loadout saved before.
            if (self) self->CloseEditCharacterPanel();
        });
}

void EditPanel::OnSaveSuccess(const Core::MenuEditChangesData& saved) {
    // The account must be updated before closing, since OnLeaveEditMode picks the character to
    // show from it and would otherwise settle on the old one.
    if (auto& account = SDK::AccountManager::Instance()->GetAccountDetails()) {
        account->equippedCharacter = saved.equippedCharacter;
        account->equippedWeapon = saved.equippedWeapon;
    }
    if (weaponManager) weaponManager->OnSuccessChangedWeapon();
    CloseEditCharacterPanel();
}

void EditPanel::CloseEditCharacterPanel() {
    using Phase = Core::TutorialLocalPhaseTracker;
    if (auto* overlay = Core::S_TutorialPlugin::Instance();
        overlay && overlay->CurrentLocalPhase() == Phase::FORCED_WEAPON_SHOP_POPUP)
        overlay->ChangeTutorialLocalPhase(Phase::TUTORIAL_END_POPUP);
    _editing = false;
    if (charactersManager) charactersManager->OnLeaveEditMode(true);
    if (weaponManager) weaponManager->OnExitEditMode();
    for (auto& object : hideWhileEditing)
        MetaUi::SetActive(object, true);
    // Called once both carousels have left editing but before the object is deactivated.
    if (onClosed) onClosed();
    gameObject().SetActive(false);
}

}  // namespace Corvane::Menu
