/*
 * Clears the command list at the start of a frame, then sorts and executes it at the end.
 */
#include "engine/render/Renderer.h"

namespace Engine {

void Renderer::BeginFrame(Color clearColor) {
    _frame.Clear();
    _clear = clearColor;
}

void Renderer::EndFrame() {
    auto order = _frame.SortedOrder();
    Execute(_frame, order, _clear);
    ++_frameCount;
}

}  // namespace Engine
