#include "game/match/scriptable/WeaponParam.h"

namespace Corvane::Gameplay::Scriptable {

const WeaponUpgradeParam* WeaponParam::UpgradeEntryFor(int levelToUpgrade) const {
    // The entries stand in ascending order, so this is the last one not above the level;
    // taking the highest such level also gives the right entry if an author mixed them up.
    const WeaponUpgradeParam* found = nullptr;
    for (const WeaponUpgradeParam& entry : upgradeParams)
        if (entry.upgradeLevel <= levelToUpgrade &&
            (!found || entry.upgradeLevel >= found->upgradeLevel))
            found = &entry;
    return found;
}

int WeaponParam::CardCost(int levelToUpgrade) const {
    const WeaponUpgradeParam* entry = UpgradeEntryFor(levelToUpgrade);
    return entry ? entry->cardsNeeded : 0;
}

int WeaponParam::CoinCost(int levelToUpgrade) const {
    const WeaponUpgradeParam* entry = UpgradeEntryFor(levelToUpgrade);
    return entry ? entry->coinsNeeded : 0;
}

}  // namespace Corvane::Gameplay::Scriptable
