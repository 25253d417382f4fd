/*
 * Answers a graphic's questions about its parameters and the objects around it, searching afresh
 * on each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

int Graphic::GetMaterialInt(const std::string& name) const {
    auto it = _materialInts.find(name);
    return it == _materialInts.end() ? 0 : it->second;
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

Color Graphic::EffectiveColor() const {
    Color c = _color;
    // Only the returned copy is faded; _color keeps its own alpha.
    c.a *= CanvasGroup::AlphaFor(gameObject());
    return c;
}

}  // namespace Engine
