#pragma once
// Fits the logical 1080x1920 screen into a window of any size: the largest uniformly scaled
// rectangle, centred, with bars on the remaining sides. Converts window positions (pixels,
// origin top left, the form window systems report) into logical screen points (origin bottom
// left, y up). Pure arithmetic so the pointer mapping can be tested without a window.

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace Engine {

class Viewport {
  public:
    static constexpr Vector2 LogicalSize{1080.0f, 1920.0f};

    Viewport() = default;
    Viewport(Vector2 windowSize, Vector2 logicalSize = LogicalSize);

    // Where the logical screen lands in the window, in window pixels, origin top left.
    const Rect& placement() const { return _placement; }
    float scale() const { return _scale; }
    Vector2 logicalSize() const { return _logical; }

    Vector2 WindowToLogical(Vector2 windowPixel) const;
    // For touch events, which come as fractions of the window's width and height.
    Vector2 NormalizedWindowToLogical(Vector2 normalized) const;
    // Whether a window pixel falls on the logical screen (not on a bar).
    bool Contains(Vector2 windowPixel) const;

  private:
    Vector2 _window{LogicalSize};
    Vector2 _logical{LogicalSize};
    Rect _placement{0.0f, 0.0f, LogicalSize.x, LogicalSize.y};
    float _scale = 1.0f;
};

}  // namespace Engine
