/*
 * Keeps one weapon's record, paints its carousel picture from it and reports a click to the
 * manager as a provisional choice. InitWeaponDetails can be called again with a newer record,
 * which is how an upgrade reaches the picture.
 */
#include "game/meta/loadout/S_MenuWeapon.h"

#include "engine/core/GameObject.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/loadout/LoadoutIcons.h"
#include "game/meta/loadout/WeaponManager.h"

namespace Corvane::Menu {

void S_MenuWeapon::Awake() {
    MetaUi::OnClick(weaponButton.get(), this, &S_MenuWeapon::OnClick);
}

void S_MenuWeapon::InitWeaponDetails(const Core::PlayerWeaponDetails& details) {
    // Stored first because locked() reads _details: a record of level 0 gives the dark tint, level
    // 1 gives white.
    _details = details;
    auto* config = SDK::GameInfoManager::Instance();
    _info = config ? config->GetWeaponInfo(details.weaponType) : nullptr;
    if (weaponImage) {
        const Core::WeaponIconGroup* icon = LoadoutIcons::Weapon(details.weaponType);
        weaponImage->SetSprite(icon ? icon->wpnSprite : std::string());
        // The locked look.
        weaponImage->SetColor(locked() ? Engine::Color(0.25f, 0.25f, 0.3f, 1.0f)
                                       : Engine::Color::white());
    }
    MetaUi::SetActive(limitedLabel, _info && _info->limited);
}

void S_MenuWeapon::OnClick() {
    if (manager) manager->TemporaryEquipWeapon(_details.weaponType);
}

}  // namespace Corvane::Menu
