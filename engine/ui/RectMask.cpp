/*
 * Finds the visible area of an object by intersecting the canvas-space bounds of the enabled masks
 * on it and its ancestors.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Rect RectMask::ClipRect() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->GetCanvasRect() : Rect{};
}

// When the result is false, out is left untouched, so callers must check it first.
bool RectMask::ClipRectFor(const GameObject& object, Rect& out) {
    bool any = false;
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (auto* m : o->GetComponents<RectMask>()) {
            if (!m->isActiveAndEnabled()) continue;
            Rect r = m->ClipRect();
            out = any ? out.Intersect(r) : r;
            any = true;
        }
    }
    return any;
}

}  // namespace Engine
