#pragma once
// Draws the drawing area's stroke trails: each trail's polyline becomes a line in the world
// (a soft wide glow under a bright core) in the trail's own colours, so it shows white under
// the finger and fades green or red once judged; the sparks a matched trail throws along its
// points show as small twinkling stars.

#include <map>

#include "engine/core/Component.h"

namespace Engine {
class LineRenderer;
class SpriteRenderer;
}  // namespace Engine
namespace PatternRecognition {
class S_DrawArea;
class S_LineRenderer;
}  // namespace PatternRecognition

namespace Mirefall {

class TrailLook : public Engine::Component {
  public:
    static constexpr float GlowWidthFactor = 3.0f;

    PatternRecognition::S_DrawArea* drawArea = nullptr;

    void LateUpdate() override;

    int LinesDrawn() const { return static_cast<int>(_lines.size()); }

  private:
    struct Lines {
        Engine::LineRenderer* core = nullptr;
        Engine::LineRenderer* glow = nullptr;
    };
    Lines& LinesOf(PatternRecognition::S_LineRenderer& trail);

    std::map<PatternRecognition::S_LineRenderer*, Lines> _lines;
};

}  // namespace Mirefall
