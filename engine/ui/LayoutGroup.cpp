/*
 * Stacks the active children along one axis and aligns them on the other. LayOut gathers the
 * children, adds up their sizes and spacing, optionally resizes its own rectangle to that total,
 * then rewrites each child's anchors, size and position.
 */
#include "engine/ui/LayoutGroup.h"

namespace Engine {

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf() || child->destroyRequested()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

void LayoutGroup::LayOut() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto children = LaidOutChildren();

    // Cross-axis alignment: 0 start (left / top), 0.5 middle, 1 end (right / bottom).
    int a = static_cast<int>(_childAlignment);
    // The alignment value is read as row * 3 + column: 7 gives 7 / 3 = 2, so 1.0 for a row, and 7
    // % 3 = 1, so 0.5 for a column.
    float cross = _horizontal ? static_cast<float>(a / 3) * 0.5f : static_cast<float>(a % 3) * 0.5f;

    float along = 0.0f;
    for (RectTransform* rt : children)
        along += _horizontal ? rt->width() : rt->height();
    // With no children, size() - 1 would wrap round to a huge unsigned number.
    if (!children.empty()) along += _spacing * static_cast<float>(children.size() - 1);
    if (_fitContent) {
        float total =
            along + (_horizontal ? _padding.left + _padding.right : _padding.top + _padding.bottom);
        self->SetSizeWithCurrentAnchors(_horizontal ? RectAxis::Horizontal : RectAxis::Vertical,
                                        total);
    }

    Rect r = self->rect();
    float pos = _horizontal ? _padding.left : _padding.top;
    for (RectTransform* rt : children) {
        // Read before the anchors change, since the size depends on them; with both anchors at one
        // point, sizeDelta is the whole size.
        Vector2 size{rt->width(), rt->height()};
        // Anchor each child to the top-left corner so the row survives any parent size.
        rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rt->SetSizeDelta(size);
        Vector2 pv = rt->pivot();
        if (_horizontal) {
            float inner = r.height - _padding.top - _padding.bottom;
            float top = _padding.top + (inner - size.y) * cross;
            rt->SetAnchoredPosition({pos + pv.x * size.x, -top - (1.0f - pv.y) * size.y});
            pos += size.x + _spacing;
        } else {
            float inner = r.width - _padding.left - _padding.right;
            float left = _padding.left + (inner - size.x) * cross;
            rt->SetAnchoredPosition({left + pv.x * size.x, -pos - (1.0f - pv.y) * size.y});
            pos += size.y + _spacing;
        }
    }
}

}  // namespace Engine
