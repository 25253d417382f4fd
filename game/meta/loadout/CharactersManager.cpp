/*
 * Runs a carousel that shows one character view at a time. InitPlayerCharacters rebuilds the views
 * from the account and ends at rest through OnLeaveEditMode; OnEnterEditMode then turns on the
 * arrows and the equip indicator. Arrow clicks go through Step to OnPreCompleteSnap, which moves
 * currentScrollIndex and redraws from it. The scroll position and the chosen character are
 * separate: browsing leaves cachedEquippedCharType alone, and TemporaryEquipCharacter changes it.
 */
#include "game/meta/loadout/CharactersManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/account/AccountManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/loadout/EquippedLoadout.h"
#include "game/meta/loadout/S_MenuCharacter.h"

namespace Corvane::Menu {

void CharactersManager::Awake() {
    // The click handlers hold a Ref and test it, so a click that arrives after this component is
    // gone does nothing.
    Engine::Ref<CharactersManager> self(this);
    MetaUi::BindClick(previousArrow.get(), [self] {
        if (self) self->Step(-1);
    });
    MetaUi::BindClick(nextArrow.get(), [self] {
        if (self) self->Step(1);
    });
    RememberRestPosition();
}

void CharactersManager::RememberRestPosition() {
    // Only the first position found is kept; later calls must not replace it with one the content
    // has since been moved to.
    if (_contentRestPosition || !content) return;
    if (auto* rect = content->GetComponent<Engine::RectTransform>())
        _contentRestPosition = rect->anchoredPosition();
}

void CharactersManager::RestoreAfterShop() {
    // Read before the rebuild, because InitPlayerCharacters ends in OnLeaveEditMode, which clears
    // isEditMode. Entering again also resets the unsaved choice to the account's character.
    const bool editing = isEditMode;
    InitPlayerCharacters();
    if (content && _contentRestPosition)
        if (auto* rect = content->GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition(*_contentRestPosition);
    if (editing) OnEnterEditMode();
}

void CharactersManager::InitPlayerCharacters() {
    RememberRestPosition();
    for (auto& view : menuCharacters)
        if (view) Engine::Destroy(&view->gameObject());
    menuCharacters.clear();
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    if (account && makeView && content)
        for (const auto& details : account->playerCharacters) {
            S_MenuCharacter* view = MetaUi::MadeInBatch(makeView, content.get());
            // A view that could not be made is skipped, so an index into menuCharacters may differ
            // from the position in the account's list.
            if (!view) continue;
            view->manager = this;
            view->InitCharacter(details);
            menuCharacters.emplace_back(view);
        }
    MetaUi::SetActive(arrowGroup, false);
    OnLeaveEditMode(false);
}

void CharactersManager::Step(int by) {
    int index = currentScrollIndex + by;
    // The ends do not wrap: with three characters, stepping on from index 2 gives 3 and is
    // ignored.
    if (index < 0 || index >= static_cast<int>(menuCharacters.size())) return;
    OnPreCompleteSnap(index);
}

void CharactersManager::ShowOnly(int index) {
    for (size_t i = 0; i < menuCharacters.size(); ++i)
        if (menuCharacters[i])
            menuCharacters[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

void CharactersManager::DrawAll() {
    for (size_t i = 0; i < menuCharacters.size(); ++i)
        if (menuCharacters[i])
            menuCharacters[i]->Draw(static_cast<int>(i) == currentScrollIndex,
                                    selectedCharacterColor, notSelectedCharacterColor,
                                    selectedCharacterSize, notSelectedCharacterSize);
}

void CharactersManager::WeaponsOnAllViews() {
    Core::WeaponType weapon = EquippedWeapon();
    for (auto& view : menuCharacters)
        if (view) view->SetCharacterWpnToCurrentWpn(weapon);
}

void CharactersManager::SetArrows() {
    if (previousArrow) previousArrow->gameObject().SetActive(currentScrollIndex > 0);
    // The size becomes an int before the subtraction: an empty list gives -1 and hides the arrow,
    // where an unsigned 0 - 1 would wrap to a huge number and show it.
    if (nextArrow)
        nextArrow->gameObject().SetActive(currentScrollIndex <
                                          static_cast<int>(menuCharacters.size()) - 1);
}

void CharactersManager::OnLeaveEditMode(bool snapToIndex) {
    isEditMode = false;
    equippedCharacter = EquippedCharacter();
    // Index 0 stands when no view matches the equipped character. ShowOnly and DrawAll accept it
    // even with an empty list, and the selection below then becomes null.
    int index = 0;
    for (size_t i = 0; i < menuCharacters.size(); ++i)
        if (menuCharacters[i] && menuCharacters[i]->details().characterType == equippedCharacter) {
            index = static_cast<int>(i);
            menuCharacters[i]->SetOwned(true);
        }
    currentScrollIndex = index;
    (void)snapToIndex;  // one item shows at a time: showing it is the jump
    ShowOnly(index);
    selectedMenuCharacter = index < static_cast<int>(menuCharacters.size())
                                ? menuCharacters[static_cast<size_t>(index)]
                                : nullptr;
    DrawAll();
    WeaponsOnAllViews();
    SetArrows();
    MetaUi::SetActive(arrowGroup, false);
    MetaUi::SetActive(equipIndicator, false);
}

void CharactersManager::OnEnterEditMode() {
    // Each entry starts from the saved character, so a choice left over from an earlier edit is
    // dropped.
    cachedEquippedCharType = EquippedCharacter();
    isEditMode = true;
    ShowOnly(currentScrollIndex);
    DrawAll();
    WeaponsOnAllViews();
    SetArrows();
    MetaUi::SetActive(arrowGroup, true);
    HandleEquippedCharacterIndicator();
}

void CharactersManager::HandleEquippedCharacterIndicator() {
    if (currentScrollIndex < 0 || currentScrollIndex >= static_cast<int>(menuCharacters.size()))
        return;
    // Every button is switched off first, so that at most the view in front can be tapped, and
    // that one only while editing and unlocked.
    for (auto& view : menuCharacters)
        if (view) MetaUi::SetInteractable(view->characterButton, false);
    S_MenuCharacter* view = menuCharacters[static_cast<size_t>(currentScrollIndex)].get();
    if (isEditMode && view && view->details().isUnlocked) {
        MetaUi::SetActive(equipIndicator, true);
        MetaUi::SetInteractable(view->characterButton, true);
        // The tick follows the choice made in the panel, which may differ from the account's
        // character until it is saved.
        MetaUi::SetActive(equipTick, view->details().characterType == cachedEquippedCharType);
    } else {
        MetaUi::SetActive(equipIndicator, false);
    }
}

void CharactersManager::OnPreCompleteSnap(int index) {
    // Must be set first: the arrows, the drawing and the indicator below all read it.
    currentScrollIndex = index;
    ShowOnly(index);
    SetArrows();
    DrawAll();
    HandleEquippedCharacterIndicator();
}

void CharactersManager::TemporaryEquipCharacter(Core::CharacterType type) {
    cachedEquippedCharType = type;
    HandleEquippedCharacterIndicator();
}

}  // namespace Corvane::Menu
