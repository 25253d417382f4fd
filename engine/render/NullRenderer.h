#pragma once
// The renderer of headless runs: draws nothing, keeps each finished frame's commands in
// drawing order so tests can see what a scene would show, and measures text with the
// approximate metrics of TextLayout.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace Engine {

class NullRenderer final : public Renderer {
  public:
    Vector2 MeasureText(const TextDraw& text) override;
    Vector2 SpriteSize(const std::string&) override { return {}; }

    // Commands of the last finished frame, in drawing order.
    const std::vector<DrawCommand>& lastFrame() const { return _last; }

  protected:
    void Execute(const DrawList& frame, const std::vector<size_t>& order, Color clear) override;

  private:
    ApproximateTextMeasurer _measurer;
    std::vector<DrawCommand> _last;
};

}  // namespace Engine
