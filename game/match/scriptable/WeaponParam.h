#pragma once
// One weapon's entry in the weapon table: how its power-up starts, its pictures and what each
// upgrade costs. The kill count and effect values the match uses come from the game
// configuration; killsToActivate, baseEffectValue and effectIncrements are kept for tools.

#include <vector>

#include "common/records/JsonRecord.h"
#include "common/records/SharedTypes.h"
#include "game/match/scriptable/WeaponSpritesParam.h"

namespace Corvane::Gameplay::Scriptable {

// What it costs to reach upgradeLevel.
struct WeaponUpgradeParam {
    int upgradeLevel = 0;
    int cardsNeeded = 0;
    int coinsNeeded = 0;
    float effectIncrement = 0;

    bool operator==(const WeaponUpgradeParam&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("upgradeLevel", r.upgradeLevel);
        a("cardsNeeded", r.cardsNeeded);
        a("coinsNeeded", r.coinsNeeded);
        a("effectIncrement", r.effectIncrement);
    }
};

struct WeaponParam {
    Core::WeaponType weaponType = Core::WeaponType::Default;
    Core::PowerUpActivationType powerUpActivationType =
        Core::PowerUpActivationType::InstantActivate;
    WeaponSpritesParam weaponSpritesParam;
    int killsToActivate = 0;
    float baseEffectValue = 0;
    std::vector<WeaponUpgradeParam> upgradeParams;  // ascending upgradeLevel
    std::vector<float> effectIncrements;

    // Costs of upgrading to levelToUpgrade: those of the last entry whose upgradeLevel is not
    // above it; 0 below the first entry.
    int CardCost(int levelToUpgrade) const;
    int CoinCost(int levelToUpgrade) const;
    const WeaponUpgradeParam* UpgradeEntryFor(int levelToUpgrade) const;

    bool operator==(const WeaponParam&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("weaponType", r.weaponType, Core::KeyField);
        a("powerUpActivationType", r.powerUpActivationType);
        a("weaponSpritesParam", r.weaponSpritesParam);
        a("killsToActivate", r.killsToActivate);
        a("baseEffectValue", r.baseEffectValue);
        a("upgradeParams", r.upgradeParams);
        a("effectIncrements", r.effectIncrements);
    }
};

}  // namespace Corvane::Gameplay::Scriptable
