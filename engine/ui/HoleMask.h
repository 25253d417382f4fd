#pragma once
// A mask with a hole: put on a full-screen blocker (usually a dark Image), it makes the
// blocker draw everywhere except inside the hole and lets touches inside the hole through to
// the control beneath. The hole is a RectTransform (its canvas-space bounds), or a fixed
// canvas rectangle (in the mask's canvas); a hole on another canvas is converted through
// screen pixels. With neither, or while the mask is disabled, the blocker is whole.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class HoleMask : public Component, public RaycastFilter {
  public:
    RectTransform* hole() const { return _hole.get(); }
    void SetHole(RectTransform* hole) {
        _hole = hole;
        _hasFixedRect = false;
    }
    void SetHoleRect(Rect canvasRect) {
        _hole.reset();
        _fixedRect = canvasRect;
        _hasFixedRect = true;
    }
    void ClearHole() {
        _hole.reset();
        _hasFixedRect = false;
    }

    // False when there is no hole now.
    bool HoleCanvasRect(Rect& out) const;

    bool IsRaycastLocationValid(Vector2 canvasPoint) const override;

  private:
    Ref<RectTransform> _hole;
    bool _hasFixedRect = false;
    Rect _fixedRect;
};

}  // namespace Engine
