#pragma once
// A component that can veto touches on the graphics of its object and of every object below
// it (a hole in a blocker, a round button). The event system asks every enabled filter from
// the hit graphic's object up to its canvas.

#include "engine/core/Math.h"

namespace Engine {

class RaycastFilter {
  public:
    virtual ~RaycastFilter() = default;
    // canvasPoint is in canvas space; false lets the touch pass to what lies beneath.
    virtual bool IsRaycastLocationValid(Vector2 canvasPoint) const = 0;
};

}  // namespace Engine
