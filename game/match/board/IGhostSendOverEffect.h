#pragma once
// The flying visual that carries sent-over ghosts from a character to the lane where they will
// appear. The combo system's GhostSendOverEffect implements it.

#include "engine/core/Math.h"

namespace Corvane::Gameplay {

class IGhostSendOverEffect {
  public:
    virtual ~IGhostSendOverEffect() = default;
    virtual void CommenceEffect(Engine::Vector3 targetPosition, int laneIndex) = 0;
    // Seconds from the start of the flight until the ghosts appear.
    virtual float EffectDuration() const = 0;
};

}  // namespace Corvane::Gameplay
