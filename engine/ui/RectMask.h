#pragma once
// Clips everything below it to its own rectangle, for drawing and for touches: a scroll
// list's viewport. Nested masks clip to the common part.

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace Engine {

class RectMask : public Component {
  public:
    // The canvas-space rectangle this mask leaves visible.
    Rect ClipRect() const;

    // The common part of every enabled mask above the object (the object's own included);
    // false when no mask applies.
    static bool ClipRectFor(const GameObject& object, Rect& out);
};

}  // namespace Engine
