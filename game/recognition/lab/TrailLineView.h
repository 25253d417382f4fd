#pragma once
// Shows a stroke trail: the trail keeps its polyline as plain data, and this copies it, once a
// frame after everything has moved, into the line the world drawer draws. It sits on the
// trail's own object, so a hidden trail draws nothing.

#include "engine/core/Component.h"

namespace Engine {
class LineRenderer;
}

namespace PatternRecognition {

class S_LineRenderer;

class TrailLineView : public Engine::Component {
  public:
    // Above the board and the world pictures.
    static constexpr int SortingOrder = 100;

    void Awake() override;
    void LateUpdate() override;

  private:
    S_LineRenderer* _trail = nullptr;
    Engine::LineRenderer* _line = nullptr;
};

}  // namespace PatternRecognition
