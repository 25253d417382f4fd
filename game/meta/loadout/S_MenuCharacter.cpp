/*
 * Shows one character as layered sprites and passes a click on it to the manager. InitCharacter
 * stores the record that the later calls read, so it has to run before
 * SetCharacterWpnToCurrentWpn, which picks pictures by character and weapon, and before Draw,
 * which reads the unlocked flag. SetOwned changes that flag without repainting, so Draw must
 * follow it.
 */
#include "game/meta/loadout/S_MenuCharacter.h"

#include "engine/core/GameObject.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/loadout/CharactersManager.h"
#include "game/meta/loadout/LoadoutIcons.h"

namespace Corvane::Menu {

void S_MenuCharacter::Awake() {
    MetaUi::OnClick(characterButton.get(), this, &S_MenuCharacter::OnClick);
}

void S_MenuCharacter::InitCharacter(const Core::PlayerCharactersDetails& details) {
    _details = details;
    auto* config = SDK::GameInfoManager::Instance();
    // Without a configuration _info becomes null, and the limited label is then hidden.
    _info = config ? config->GetCharacterInfo(details.characterType) : nullptr;
    const Core::CharacterIconGroup* icon = LoadoutIcons::Character(details.characterType);
    if (bodyImage) bodyImage->SetSprite(icon ? icon->characterSprite : std::string());
    MetaUi::SetActive(limitedLabel, _info && _info->limited);
}

void S_MenuCharacter::SetCharacterWpnToCurrentWpn(Core::WeaponType weapon) {
    HeldWeaponLook look = LoadoutIcons::Holding(_details.characterType, weapon);
    if (weaponImage) weaponImage->SetSprite(look.weapon);
    if (frontHandImage) frontHandImage->SetSprite(look.frontHand);
    if (backHandImage) backHandImage->SetSprite(look.backHand);
}

void S_MenuCharacter::Draw(bool selected, Engine::Color selectedColor,
                           Engine::Color notSelectedColor, float selectedSize,
                           float notSelectedSize) {
    MetaUi::SetActive(blurredLines, !selected);
    MetaUi::SetActive(shadow, !selected);
    float size = selected ? selectedSize : notSelectedSize;
    transform().SetLocalScale({size, size, 1.0f});
    // A locked character keeps the unselected tint even when selected: with sizes 1.2 and 0.9 it
    // grows to 1.2 but is still drawn in notSelectedColor.
    Engine::Color color = selected && _details.isUnlocked ? selectedColor : notSelectedColor;
    for (auto* image : {&bodyImage, &backHandImage, &weaponImage, &frontHandImage})
        if (*image) (*image)->SetColor(color);
    MetaUi::SetActive(lockImage, !_details.isUnlocked);
}

void S_MenuCharacter::OnClick() {
    if (manager) manager->TemporaryEquipCharacter(_details.characterType);
}

}  // namespace Corvane::Menu
