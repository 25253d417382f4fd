#pragma once
// The shape maths behind the physics queries, free of objects so it can be tested on its own:
// whether two circles overlap, and where a circle moving along a line first touches another.

#include <optional>

#include "engine/core/Math.h"

namespace Corvane::Gameplay::Physics {

struct Geometry2D {
    // Circles that touch count as overlapping.
    static bool CirclesOverlap(Engine::Vector2 a, float radiusA, Engine::Vector2 b, float radiusB);

    // Distance along the unit direction at which a circle of castRadius starting at origin first
    // touches the circle (center, radius), within maxDistance; 0 when it already overlaps at the
    // start; none when it never does (or only behind the origin).
    static std::optional<float> CircleCastDistance(Engine::Vector2 origin, float castRadius,
                                                   Engine::Vector2 direction, float maxDistance,
                                                   Engine::Vector2 center, float radius);
};

}  // namespace Corvane::Gameplay::Physics
