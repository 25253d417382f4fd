#pragma once
// A touch surface as a finger reaches it: screen pixels, origin bottom left, y up.

#include "engine/core/Math.h"

namespace Corvane::Gameplay {

class IPointerInput {
  public:
    virtual ~IPointerInput() = default;
    virtual void OnPointerDown(int pointerId, Engine::Vector2 screenPosition) = 0;
    virtual void OnDrag(int pointerId, Engine::Vector2 screenPosition) = 0;
    virtual void OnPointerUp(int pointerId, Engine::Vector2 screenPosition) = 0;
};

}  // namespace Corvane::Gameplay
