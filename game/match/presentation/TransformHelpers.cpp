/*
 * Turns a pair of points or a rotation into an angle or a unit direction.
 */
#include "game/match/presentation/TransformHelpers.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace Corvane::Gameplay {

float TransformHelpers::GetLookRotation(Engine::Vector2 currPos, Engine::Vector2 targetPos) {
    Engine::Vector2 d = (targetPos - currPos).normalized();
    // Rotation 0 faces up and grows counterclockwise, and atan alone cannot tell up from down,
    // hence two bases. From (0,0), target (1,1) gives 360 - 45 = 315 and target (1,-1) gives 180 +
    // 45 = 225.
    float base = currPos.y < targetPos.y ? 360.0f : 180.0f;
    // Straight left or right (dy = 0) gives atan(+-inf) = +-90 degrees, as the rule intends.
    return base - std::atan(d.x / d.y) * DegreesPerRadian;
}

Engine::Vector2 TransformHelpers::GetNormalisedDirection(Engine::Vector2 currPos,
                                                         Engine::Vector2 targetPos) {
    return (targetPos - currPos).normalized();
}

Engine::Vector2 TransformHelpers::GetNormalisedDirection(const Engine::Transform& currTransform) {
    float z = currTransform.rotationZ() / DegreesPerRadian;
    return {-std::sin(z), std::cos(z)};
}

}  // namespace Corvane::Gameplay
