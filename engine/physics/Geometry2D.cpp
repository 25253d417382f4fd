/*
 * Reduces both circle questions to a point tested against a circle whose radius is the sum of the
 * two radii.
 */
#include "engine/physics/Geometry2D.h"

#include <cmath>

namespace Corvane::Gameplay::Physics {

bool Geometry2D::CirclesOverlap(Engine::Vector2 a, float radiusA, Engine::Vector2 b,
                                float radiusB) {
    float reach = radiusA + radiusB;
    return (a - b).sqrMagnitude() <= reach * reach;
}

std::optional<float> Geometry2D::CircleCastDistance(Engine::Vector2 origin, float castRadius,
                                                    Engine::Vector2 direction, float maxDistance,
                                                    Engine::Vector2 center, float radius) {
    if (maxDistance < 0.0f || castRadius < 0.0f || radius < 0.0f) return std::nullopt;
    float reach = castRadius + radius;
    Engine::Vector2 toCenter = center - origin;
    // Positive only when the circles start apart. With origin (0, 0), centre (3, 0) and both radii
    // 0.5, reach is 1 and this is 9 - 1 = 8.
    float startGap = toCenter.sqrMagnitude() - reach * reach;
    if (startGap <= 0.0f) return 0.0f;
    float length = direction.magnitude();
    if (length == 0.0f) return std::nullopt;
    Engine::Vector2 d = direction / length;
    // Solve |origin + t d - center| = reach for the smaller t.
    float along = Engine::Vector2::Dot(toCenter, d);
    if (along <= 0.0f) return std::nullopt;  // moving away from a circle not yet touched
    // With direction (1, 0) in the same example, along is 3, this is 9 - 8 = 1 and the touch comes
    // at 3 - 1 = 2. A negative value means the path passes the circle by.
    float discriminant = along * along - startGap;
    if (discriminant < 0.0f) return std::nullopt;
    float t = along - std::sqrt(discriminant);
    if (t > maxDistance) return std::nullopt;
    return t < 0.0f ? 0.0f : t;
}

}  // namespace Corvane::Gameplay::Physics
