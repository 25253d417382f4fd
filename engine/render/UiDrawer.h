#pragma once
// Draws the UI: walks every enabled canvas in drawing order and turns each visible graphic
// into draw commands in the canvas space of the logical screen. Images become sprites (tint,
// horizontal, vertical and radial fills, the muted look when the material integer "_Toggle"
// is set) or plain rectangles when they have no picture; texts become labels with their
// markup, alignment and corner gradient. A mask's clip becomes the command's clip; a graphic
// with a hole is drawn as up to four bands around it, so what lies beneath shows through.

#include "engine/render/Renderer.h"

namespace Engine {

class Canvas;
struct CanvasDrawItem;

class UiDrawer {
  public:
    // Every enabled canvas, each on its own sorting layer (its sortingOrder), over the world.
    static void DrawAll(Renderer& renderer);
    static void DrawCanvas(Renderer& renderer, const Canvas& canvas);

    // The material integer that switches a picture to the muted look.
    static constexpr const char* ToggleParameter = "_Toggle";

  private:
    static void DrawItem(Renderer& renderer, const CanvasDrawItem& item, float toLogical,
                         int layer);
};

}  // namespace Engine
