/*
 * Answers questions about weapons from two sources. Kills needed and upgrade costs come from the
 * loaded table through GetWeaponParam, while effect values come from the game configuration's
 * single instance.
 */
#include "game/match/scriptable/WeaponDataScriptable.h"

#include "game/backend/config/GameInfoManager.h"
#include "game/match/scriptable/TableFile.h"

namespace Corvane::Gameplay::Scriptable {

std::optional<WeaponDataScriptable> WeaponDataScriptable::Load(const std::filesystem::path& file,
                                                               std::string* error) {
    return LoadTableFile<WeaponDataScriptable>(file, error);
}

std::optional<WeaponDataScriptable> WeaponDataScriptable::LoadDefault(std::string* error) {
    return Load(Core::DataFilePath(DefaultFileName), error);
}

// The first entry of a type wins. The pointer leads into weaponParams and is null for an unlisted
// type.
const WeaponParam* WeaponDataScriptable::GetWeaponParam(Core::WeaponType weaponType) const {
    for (const WeaponParam& param : weaponParams)
        if (param.weaponType == weaponType) return &param;
    return nullptr;
}

float WeaponDataScriptable::PowerUpEffectValue(Core::WeaponType powerUpType,
                                               int currentLevel) const {
    // The table is not consulted here, so a weapon missing from it can still have an effect value.
    // Without a configuration instance the effect is 0.
    SDK::GameInfoManager* info = SDK::GameInfoManager::Instance();
    return info ? info->GetWeaponEffectStat(powerUpType, currentLevel) : 0.0f;
}

int WeaponDataScriptable::PowerUpKillsNeeded(Core::WeaponType powerUpType) const {
    const WeaponParam* param = GetWeaponParam(powerUpType);
    // An unlisted weapon gives 0, as do both cost lookups below, so 0 does not prove that an entry
    // exists.
    return param ? param->killsToActivate : 0;
}

int WeaponDataScriptable::PowerUpCardCost(Core::WeaponType powerUpType, int levelToUpgrade) const {
    const WeaponParam* param = GetWeaponParam(powerUpType);
    return param ? param->CardCost(levelToUpgrade) : 0;
}

int WeaponDataScriptable::PowerUpCoinCost(Core::WeaponType powerUpType, int levelToUpgrade) const {
    const WeaponParam* param = GetWeaponParam(powerUpType);
    return param ? param->CoinCost(levelToUpgrade) : 0;
}

}  // namespace Corvane::Gameplay::Scriptable
