/*
 * Lays text out with the approximate measurer to get its size and, instead of drawing, copies the
 * commands in the given order, replacing the previous frame's.
 */
#include "engine/render/NullRenderer.h"

namespace Engine {

Vector2 NullRenderer::MeasureText(const TextDraw& text) {
    auto layout = TextLayout::Layout(text, _measurer);
    return {layout.width, layout.height};
}

void NullRenderer::Execute(const DrawList& frame, const std::vector<size_t>& order, Color) {
    _last.clear();
    _last.reserve(order.size());
    for (size_t i : order)
        _last.push_back(frame.commands()[i]);
}

}  // namespace Engine
