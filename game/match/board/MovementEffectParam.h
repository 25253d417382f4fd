#pragma once
// One change of a ghost's speed (a freeze, a slow, a stun), stamped with the local wall clock
// so that it ends on time even while physics steps do not run (the app in the background).

#include <cstdint>

#include "engine/core/Clock.h"

namespace Corvane::Gameplay {

struct MovementEffectParam {
    int64_t effectStartTimeTicks = 0;  // local wall clock, 100 ns ticks
    float effectDuration = 0.0f;       // seconds
    float movementMultiplier = 1.0f;   // 0 freezes, below 1 slows

    int64_t EndTicks() const {
        return effectStartTimeTicks +
               static_cast<int64_t>(static_cast<double>(effectDuration) *
                                    static_cast<double>(Engine::TicksPerSecond));
    }
    bool IsRunningAt(int64_t ticks) const {
        return effectStartTimeTicks <= ticks && ticks <= EndTicks();
    }
    bool HasEndedAt(int64_t ticks) const { return EndTicks() < ticks; }
};

}  // namespace Corvane::Gameplay
