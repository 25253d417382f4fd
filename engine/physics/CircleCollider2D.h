#pragma once
// A circle on an object that the physics queries can find while the object is active. It sits
// at the object's position plus a local offset, grows with the object's scale, and carries the
// object's layer (the queries filter by layer mask).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Corvane::Gameplay::Physics {

class CircleCollider2D : public Engine::Component {
  public:
    float radius = 0.5f;
    Engine::Vector2 offset{0.0f, 0.0f};  // in the object's local frame

    ~CircleCollider2D() override;

    Engine::Vector2 Center() const;
    float WorldRadius() const;
    int Layer() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    bool _registered = false;
};

}  // namespace Corvane::Gameplay::Physics
