#pragma once
// The two geometry rules bullets and beams share: the turn that points an object's up
// direction at a target, and unit directions toward a target or along an object's facing.

#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Corvane::Gameplay {

class TransformHelpers {
  public:
    static constexpr float DegreesPerRadian = 57.29578f;

    // Degrees about the screen axis: (360 when curr is below target, else 180) - atan(dx / dy).
    static float GetLookRotation(Engine::Vector2 currPos, Engine::Vector2 targetPos);
    static Engine::Vector2 GetNormalisedDirection(Engine::Vector2 currPos,
                                                  Engine::Vector2 targetPos);
    // The transform's up direction turned by its rotation about the screen axis: (-sin z, cos z).
    static Engine::Vector2 GetNormalisedDirection(const Engine::Transform& currTransform);
};

}  // namespace Corvane::Gameplay
