#pragma once
// A match background by level range; carried in the configuration, not used by the game.

#include <string>

#include "common/records/JsonRecord.h"

namespace Corvane::Core {

struct InGameBGParam {
    int maxLevelForPrefab = 0;
    std::string prefabName;

    bool operator==(const InGameBGParam&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("maxLevelForPrefab", r.maxLevelForPrefab);
        a("prefabName", r.prefabName);
    }
};

}  // namespace Corvane::Core
