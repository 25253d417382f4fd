#pragma once
// Turns its rectangle steadily about the screen's normal (loading spinners, shining rays).

#include "engine/core/Component.h"

namespace Corvane::Core {

class RotateRectTransform : public Engine::Component {
  public:
    float rotationSpeed = 15.0f;  // degrees per second

    void Update() override;
};

}  // namespace Corvane::Core
