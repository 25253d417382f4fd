/*
 * Shows one character portrait with an owned tick and a frame colour for selection. A click does
 * not recolour the frame here: it hands this portrait to the manager, and OnSelectedCharacter and
 * OnDeselectCharacter do the painting when called.
 */
#include "game/meta/shop/S_ShopCircleCharacter.h"

#include "engine/core/GameObject.h"
#include "game/account/AccountManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/shop/ShopManager.h"
#include "game/ui/IconsCentre.h"

namespace Corvane::Menu {

void S_ShopCircleCharacter::Awake() {
    MetaUi::OnClick(button.get(), this, &S_ShopCircleCharacter::OnClickOnCharacter);
}

void S_ShopCircleCharacter::InitThisCharacter(const Core::CharacterGameInfo& info,
                                              ShopManager* manager) {
    _info = info;
    _manager = manager;
    if (portrait)
        portrait->SetSprite(
            Core::IconsCentre::Instance().GetCharacterRoundIcon(info.characterType).value_or(""));
    // Ownership is read once per initialisation, so a character bought later needs
    // SetCharacterUnlocked to update both the flag and the tick.
    _isUnlocked = SDK::AccountManager::Instance()->IsCharacterUnlocked(info.characterType);
    // Initialising again also clears an earlier selection highlight.
    OnDeselectCharacter();
    MetaUi::SetActive(ownedTick, _isUnlocked);
}

void S_ShopCircleCharacter::OnClickOnCharacter() {
    if (_manager) _manager->SwitchCurrentSelectedCharacter(this);
}

void S_ShopCircleCharacter::OnSelectedCharacter() {
    if (frame) frame->SetColor(selectedFrame);
}

void S_ShopCircleCharacter::OnDeselectCharacter() {
    if (frame) frame->SetColor(defaultFrame);
}

void S_ShopCircleCharacter::SetCharacterUnlocked() {
    _isUnlocked = true;
    MetaUi::SetActive(ownedTick, true);
}

}  // namespace Corvane::Menu
