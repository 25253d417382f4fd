#pragma once
// One weapon of the configuration's weapon catalogue: name, rarity, texts, the kill count
// that charges its power-up and its effect value per level.

#include <string>
#include <vector>

#include "common/records/JsonRecord.h"
#include "common/records/RecordEnums.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Core {

struct WeaponGameInfo {
    std::string weaponName;
    WeaponType weaponType = WeaponType::Default;
    Rarity weaponRarity = Rarity::Common;
    WeaponEffectType weaponEffectType = WeaponEffectType::None;
    std::string weaponDesc;
    int weaponAffectVal = 0;              // ghost kills that charge the power-up
    std::vector<float> levelsEffectStat;  // [0] is level 1
    bool limited = false;

    bool operator==(const WeaponGameInfo&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("weaponName", r.weaponName);
        a("weaponType", r.weaponType, KeyField);
        a("weaponRarity", r.weaponRarity);
        a("weaponEffectType", r.weaponEffectType);
        a("weaponDesc", r.weaponDesc);
        a("weaponAffectVal", r.weaponAffectVal);
        a("levelsEffectStat", r.levelsEffectStat);
        a("limited", r.limited);
    }
};

}  // namespace Corvane::Core
