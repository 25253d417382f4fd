#pragma once
// The match's 2D physics queries over the active circle colliders: every collider within a
// circle, and a circle swept along a direction, each filtered by a layer mask and limited to a
// number of results. Results come nearest first (ties in the order the colliders became
// active), so a capped query keeps the closest ones. A query may be scoped to one object tree
// (the board it is asked from), so two boards in one process never see each other's ghosts.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Corvane::Gameplay::Physics {

class CircleCollider2D;

// The physics layers the game's objects use.
struct PhysicsLayers {
    static constexpr int Default = 0;
    static constexpr int Ghost = 8;
    static constexpr uint32_t Mask(int layer) { return 1u << static_cast<uint32_t>(layer); }
    static constexpr uint32_t All = 0xFFFFFFFFu;
};

struct RaycastHit2D {
    CircleCollider2D* collider = nullptr;
    Engine::Vector2 centroid;  // where the cast circle's centre is at the touch
    float distance = 0.0f;     // along the cast direction
    float fraction = 0.0f;     // distance / cast length
};

class Physics2D {
  public:
    // Colliders whose circle overlaps (center, radius); at most maxResults (negative: all).
    static std::vector<CircleCollider2D*> OverlapCircleAll(
        Engine::Vector2 center, float radius, uint32_t layerMask = PhysicsLayers::All,
        int maxResults = -1, const Engine::Transform* scope = nullptr);

    // Sweeps a circle from origin along direction over distance; fills results (its size is
    // the hit limit) and answers how many entries were written.
    static int CircleCastNonAlloc(Engine::Vector2 origin, float radius, Engine::Vector2 direction,
                                  std::vector<RaycastHit2D>& results, float distance,
                                  uint32_t layerMask = PhysicsLayers::All,
                                  const Engine::Transform* scope = nullptr);

    static size_t ActiveColliderCount() { return Colliders().size(); }

  private:
    friend class CircleCollider2D;
    static void Register(CircleCollider2D* collider);
    static void Unregister(CircleCollider2D* collider);
    static std::vector<CircleCollider2D*>& Colliders();
};

}  // namespace Corvane::Gameplay::Physics
