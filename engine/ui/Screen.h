#pragma once
// The device screen as the UI sees it: its size in pixels and the safe area (the part clear of
// cut-outs and rounded corners), both with the origin at the bottom left. The window layer
// writes it when the window opens or changes size; headless runs and tests set it directly.
// Canvases that scale with the screen read it every time they lay out.

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Screen {
  public:
    static int width() { return _width; }
    static int height() { return _height; }
    static Vector2 size() { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    // The whole screen unless a safe area was set.
    static Rect safeArea() {
        return _hasSafeArea
                   ? _safeArea
                   : Rect(0.0f, 0.0f, static_cast<float>(_width), static_cast<float>(_height));
    }

    // Keeps a set safe area; call SetSafeArea again when the new size changes it.
    static void SetSize(int width, int height) {
        _width = width > 0 ? width : 1;
        _height = height > 0 ? height : 1;
    }
    static void SetSafeArea(Rect area) {
        _safeArea = area;
        _hasSafeArea = true;
    }
    static void ClearSafeArea() { _hasSafeArea = false; }
    // Back to the portrait logical resolution the game is authored for.
    static void Reset() {
        _width = 1080;
        _height = 1920;
        _hasSafeArea = false;
    }

  private:
    static inline int _width = 1080;
    static inline int _height = 1920;
    static inline bool _hasSafeArea = false;
    static inline Rect _safeArea{};
};

}  // namespace Engine
