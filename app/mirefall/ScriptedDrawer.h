#pragma once
// A plain stand-in for a person at the drawing area, for headless matches: it waits a reaction
// time, picks the lane whose leading local ghost is nearest the barrier, and draws that lane's
// pattern (one of its stored templates, scaled up, wobbled and distorted by the skill) through
// the drawing area's pointer events, moving the finger a fixed distance per frame. Sloppy
// drawings are misread or missed, as a person's would be.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Corvane::Gameplay {
class LaneManager;
class IMatchSession;
}  // namespace Corvane::Gameplay
namespace PatternRecognition {
class S_DrawArea;
class C_DataManager;
}  // namespace PatternRecognition

namespace Mirefall {

struct DrawerSkill {
    float minReaction = 0.5f;      // seconds before a new stroke
    float maxReaction = 1.4f;
    float pixelsPerFrame = 55.0f;  // finger speed
    float sloppiness = 0.08f;      // wobble as a share of the drawing's size
    float wrongLaneChance = 0.05f; // draws the pattern of another lane

    // 0 (beginner) to 1 (expert), 0.5 the average player.
    static DrawerSkill FromLevel(float skill);
};

class ScriptedDrawer : public Engine::Component {
  public:
    DrawerSkill skill;
    PatternRecognition::S_DrawArea* drawArea = nullptr;
    Corvane::Gameplay::LaneManager* laneManager = nullptr;
    Corvane::Gameplay::IMatchSession* session = nullptr;
    const PatternRecognition::C_DataManager* dataManager = nullptr;
    Engine::Vector2 screenCentre{540.0f, 700.0f};
    float drawingSize = 420.0f;  // pixels across
    int pointerId = 0;

    void OnEnable() override;
    int StrokesDrawn() const { return _strokes; }

  private:
    Engine::Coroutine IeDrawLoop();
    int PickLane() const;
    std::vector<Engine::Vector2> StrokeFor(int lane) const;

    Engine::CoroutineHandle _loop;
    int _strokes = 0;
};

}  // namespace Mirefall
