/*
 * Gives a circle's world-space centre and radius and keeps it registered with Physics2D while
 * enabled. The _registered flag pairs each Register with one Unregister.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"

namespace Corvane::Gameplay::Physics {

CircleCollider2D::~CircleCollider2D() {
    // Covers destruction without a prior OnDisable.
    if (_registered) Physics2D::Unregister(this);
}

Engine::Vector2 CircleCollider2D::Center() const {
    Engine::Vector3 p = transform().TransformPoint(Engine::Vector3(offset.x, offset.y, 0.0f));
    return {p.x, p.y};
}

float CircleCollider2D::WorldRadius() const {
    Engine::Vector3 s = transform().lossyScale();
    // A circle cannot stretch, so the larger axis decides: radius 0.5 at scale (-2, 1) gives 1.
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

int CircleCollider2D::Layer() const {
    return gameObject().layer();
}

void CircleCollider2D::OnEnable() {
    if (_registered) return;
    Physics2D::Register(this);
    _registered = true;
}

void CircleCollider2D::OnDisable() {
    if (!_registered) return;
    Physics2D::Unregister(this);
    _registered = false;
}

}  // namespace Corvane::Gameplay::Physics
