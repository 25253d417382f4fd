#pragma once
// Authored ghost speeds: one overall speed, a catch-up speed for ghosts that start late, and a
// multiplier per ghost type.

#include <vector>

#include "game/match/board/GhostType.h"

namespace Corvane::Gameplay::Scriptable {

struct GhostParam {
    Units::GhostType ghostType = Units::GhostType::Normal;
    float speedMultiplier = 1.0f;
};

struct GhostDataScriptable {
    float ghostOverallSpeed = 2.0f;  // units per second
    float ghostLaggedSpeed = 10.0f;  // units per second
    std::vector<GhostParam> ghostsParams;

    float GetSpeed(Units::GhostType ghostType) const {
        for (const GhostParam& p : ghostsParams)
            if (p.ghostType == ghostType) return p.speedMultiplier * ghostOverallSpeed;
        return ghostOverallSpeed;
    }
    float GetLaggedSpeed() const { return ghostLaggedSpeed; }
};

}  // namespace Corvane::Gameplay::Scriptable
