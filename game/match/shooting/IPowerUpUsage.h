#pragma once
// Where shooting hands a charged power-up over to the power-up framework: an instant start at
// the shooter, an aimed start at a target, a power-up bullet fired at a ghost, and the effect
// started where such a bullet hit. Without a framework these starts do nothing.

#include "engine/core/Math.h"

namespace Engine {
class Transform;
}
namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Corvane::Gameplay {

class IPowerUpUsage {
  public:
    virtual ~IPowerUpUsage() = default;
    virtual void CommencePowerUpUsage(bool isLocalPlayer, float lagOffset) = 0;
    virtual void CommencePowerUpUsageDirectional(bool isLocalPlayer,
                                                 Engine::Transform* directionTarget,
                                                 float lagOffset) = 0;
    virtual void CommencePowerUpUsageBulletBased(bool isLocalPlayer, Units::Ghost* targetGhost,
                                                 float lagOffset) = 0;
    virtual void CommencePowerUpUsageInPlace(bool isLocalPlayer, Engine::Vector2 spawnPosition) = 0;
};

}  // namespace Corvane::Gameplay
