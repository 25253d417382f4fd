/*
 * Computes a centred uniform fit once, then maps window points by undoing its offset and scale and
 * flipping y.
 */
#include "engine/render/Viewport.h"

#include <algorithm>

namespace Engine {

Viewport::Viewport(Vector2 windowSize, Vector2 logicalSize)
    : _window(windowSize), _logical(logicalSize) {
    // A scale of 1 keeps WindowToLogical from dividing by zero when a size is empty.
    if (_window.x <= 0.0f || _window.y <= 0.0f || _logical.x <= 0.0f || _logical.y <= 0.0f) {
        _scale = 1.0f;
        _placement = {0.0f, 0.0f, _logical.x, _logical.y};
        return;
    }
    // The tighter axis wins: 1080x1920 in a 1080x1080 window gives 0.5625 and side bars of 236.25.
    _scale = std::min(_window.x / _logical.x, _window.y / _logical.y);
    float w = _logical.x * _scale;
    float h = _logical.y * _scale;
    _placement = {(_window.x - w) * 0.5f, (_window.y - h) * 0.5f, w, h};
}

Vector2 Viewport::WindowToLogical(Vector2 p) const {
    float lx = (p.x - _placement.x) / _scale;
    float lyDown = (p.y - _placement.y) / _scale;
    return {lx, _logical.y - lyDown};
}

Vector2 Viewport::NormalizedWindowToLogical(Vector2 n) const {
    return WindowToLogical({n.x * _window.x, n.y * _window.y});
}

bool Viewport::Contains(Vector2 p) const {
    return p.x >= _placement.x && p.x < _placement.xMax() && p.y >= _placement.y &&
           p.y < _placement.yMax();
}

}  // namespace Engine
