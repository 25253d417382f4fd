#include "engine/ui/HoleMask.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

bool HoleMask::HoleCanvasRect(Rect& out) const {
    if (RectTransform* h = _hole.get()) {
        if (!h->gameObject().activeInHierarchy()) return false;
        out = h->GetCanvasRect();
        // The hole may sit on another canvas (the control under an overlay): go through screen
        // pixels into this mask's canvas.
        Canvas* from = h->canvas();
        Canvas* to = gameObject().GetComponentInParent<Canvas>();
        if (from && to && from != to) {
            float k = from->scaleFactor() / to->scaleFactor();
            out = {out.x * k, out.y * k, out.width * k, out.height * k};
        }
        return true;
    }
    if (_hasFixedRect) {
        out = _fixedRect;
        return true;
    }
    return false;
}

bool HoleMask::IsRaycastLocationValid(Vector2 canvasPoint) const {
    if (!isActiveAndEnabled()) return true;
    Rect hole;
    if (!HoleCanvasRect(hole)) return true;
    return !hole.Contains(canvasPoint);
}

}  // namespace Engine
