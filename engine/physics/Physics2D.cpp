/*
 * Keeps a list of registered colliders per runtime and scans it for each query. A collider has to
 * pass the layer and scope tests before its current centre and world radius go to Geometry2D.
 * Matches are gathered with their distance, sorted, and only then cut to the limit. The list holds
 * plain pointers and owns nothing, so a collider must be unregistered before it is destroyed.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Geometry2D.h"

namespace Corvane::Gameplay::Physics {

namespace {

bool InScope(const CircleCollider2D& collider, const Engine::Transform* scopeRoot) {
    return !scopeRoot || collider.transform().root() == scopeRoot;
}

bool InMask(const CircleCollider2D& collider, uint32_t layerMask) {
    int layer = collider.Layer();
    // Mask shifts a 32-bit one, and a shift outside 0 to 31 is undefined, so such a layer matches
    // no mask, not even All.
    if (layer < 0 || layer > 31) return false;
    return (layerMask & PhysicsLayers::Mask(layer)) != 0;
}

// Climbs to the root, so a query may pass any transform of a tree as its scope; null stays null
// and means no limit.
const Engine::Transform* RootOf(const Engine::Transform* scope) {
    if (!scope) return nullptr;
    return const_cast<Engine::Transform*>(scope)->root();
}

}  // namespace

namespace {
// Each runtime queries only its own scenes' colliders.
Engine::RuntimeLocal<std::vector<CircleCollider2D*>> g_colliders;
}  // namespace

std::vector<CircleCollider2D*>& Physics2D::Colliders() {
    return g_colliders.Get();
}

void Physics2D::Register(CircleCollider2D* collider) {
    Colliders().push_back(collider);
}

void Physics2D::Unregister(CircleCollider2D* collider) {
    auto& list = Colliders();
    auto it = std::find(list.begin(), list.end(), collider);
    // Erasing keeps the order of the rest, which the tie order of the sorted results rests on. An
    // unknown collider is ignored.
    if (it != list.end()) list.erase(it);
}

std::vector<CircleCollider2D*> Physics2D::OverlapCircleAll(Engine::Vector2 center, float radius,
                                                           uint32_t layerMask, int maxResults,
                                                           const Engine::Transform* scope) {
    struct Found {
        CircleCollider2D* collider;
        float distance;
    };
    std::vector<Found> found;
    const Engine::Transform* scopeRoot = RootOf(scope);
    for (CircleCollider2D* c : Colliders()) {
        if (!InMask(*c, layerMask) || !InScope(*c, scopeRoot)) continue;
        Engine::Vector2 at = c->Center();
        if (Geometry2D::CirclesOverlap(center, radius, at, c->WorldRadius()))
            found.push_back({c, Engine::Vector2::Distance(center, at)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.distance < b.distance; });
    if (maxResults >= 0 && found.size() > static_cast<size_t>(maxResults))
        found.resize(static_cast<size_t>(maxResults));
    std::vector<CircleCollider2D*> out;
    out.reserve(found.size());
    for (const Found& f : found)
        out.push_back(f.collider);
    return out;
}

int Physics2D::CircleCastNonAlloc(Engine::Vector2 origin, float radius, Engine::Vector2 direction,
                                  std::vector<RaycastHit2D>& results, float distance,
                                  uint32_t layerMask, const Engine::Transform* scope) {
    // Leaves results as it was, so the caller has to go by the returned count.
    if (results.empty() || direction.sqrMagnitude() == 0.0f) return 0;
    // Unit length makes the distances found independent of how long the given direction is.
    Engine::Vector2 d = direction.normalized();
    std::vector<RaycastHit2D> hits;
    const Engine::Transform* scopeRoot = RootOf(scope);
    for (CircleCollider2D* c : Colliders()) {
        if (!InMask(*c, layerMask) || !InScope(*c, scopeRoot)) continue;
        auto t = Geometry2D::CircleCastDistance(origin, radius, d, distance, c->Center(),
                                                c->WorldRadius());
        if (!t) continue;
        RaycastHit2D hit;
        hit.collider = c;
        hit.distance = *t;
        hit.centroid = origin + d * *t;
        // A touch at 2 on a sweep of 8 gives 0.25. A sweep of length 0 can still hit what it
        // starts in, and the test avoids dividing by zero.
        hit.fraction = distance > 0.0f ? *t / distance : 0.0f;
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.distance < b.distance;
    });
    // The size of results is the limit and never changes: 5 hits in 3 slots keep the nearest 3,
    // while 2 hits fill two slots and the third is reset, so no hit of an earlier cast lingers.
    size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    for (size_t i = n; i < results.size(); ++i)
        results[i] = {};
    return static_cast<int>(n);
}

}  // namespace Corvane::Gameplay::Physics
