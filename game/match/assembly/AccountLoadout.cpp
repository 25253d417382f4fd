#include "game/match/assembly/AccountLoadout.h"

#include <algorithm>

#include "common/records/AccountDetails.h"
#include "game/match/assembly/MatchOptions.h"

namespace Corvane::Gameplay {

void AccountLoadout::Apply(const Core::AccountDetails& account, MatchOptions& options) {
    if (!account.equippedWeapon) return;
    options.localWeapon = account.equippedWeapon->weaponType;
    int level = account.equippedWeapon->weaponLevel;
    // The weapon list is updated by upgrades; the equipped record only by a save.
    for (const auto& weapon : account.playerWeapons)
        if (weapon.weaponType == options.localWeapon) level = weapon.weaponLevel;
    options.localWeaponLevel = std::max(1, level);
}

}  // namespace Corvane::Gameplay
