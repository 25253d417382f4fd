#pragma once
// The match as the autoplayer sees and touches it: the lane manager's local side and the
// match flags behind IAutoplayBoard, the drawing area behind IPointerInput.

#include "engine/core/Object.h"
#include "game/autoplay/IAutoplayBoard.h"
#include "game/autoplay/IPointerInput.h"

namespace PatternRecognition {
class S_DrawArea;
}

namespace Corvane::Gameplay {

class IMatchSession;
class LaneManager;

class LaneManagerAutoplayBoard final : public IAutoplayBoard {
  public:
    LaneManagerAutoplayBoard(LaneManager* lanes = nullptr, IMatchSession* session = nullptr)
        : _lanes(lanes), _session(session) {}
    bool GameOngoing() const override;
    int MaxLanes() const override;
    bool HasGhostOnLane(int laneIndex) const override;
    float LeadingGhostProgress(int laneIndex) const override;
    std::string PatternOnLane(int laneIndex) const override;

  private:
    LaneManager* _lanes;
    IMatchSession* _session;
};

class DrawAreaPointerInput final : public IPointerInput {
  public:
    explicit DrawAreaPointerInput(PatternRecognition::S_DrawArea* area = nullptr);
    void OnPointerDown(int pointerId, Engine::Vector2 screenPosition) override;
    void OnDrag(int pointerId, Engine::Vector2 screenPosition) override;
    void OnPointerUp(int pointerId, Engine::Vector2 screenPosition) override;

  private:
    // Weak: a finger lifted while the scene ends must not reach a drawing area already gone.
    Engine::Ref<PatternRecognition::S_DrawArea> _area;
};

}  // namespace Corvane::Gameplay
