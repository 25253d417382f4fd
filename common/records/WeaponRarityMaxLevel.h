#pragma once
// The highest level a weapon of one rarity can reach.

#include "common/records/JsonRecord.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Core {

struct WeaponRarityMaxLevel {
    Rarity rarity = Rarity::Common;
    int max_level = 0;

    bool operator==(const WeaponRarityMaxLevel&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("rarity", r.rarity, KeyField);
        a("max_level", r.max_level);
    }
};

}  // namespace Corvane::Core
