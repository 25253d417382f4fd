#pragma once
// A stand-in person playing the local side: it watches the lanes, and once a ghost is there
// to shoot it takes its reaction time, picks a target, and draws that lane's symbol on the
// touch surface one pointer event per frame, at its drawing speed, as sloppily as its skill
// says. Strokes are made by the human-like stroke generator, so some are misread or missed
// by the recogniser just as a person's would be. The same seed plays the same way.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SeededRandom.h"
#include "game/autoplay/AutoplayerSkill.h"
#include "game/autoplay/IAutoplayBoard.h"
#include "game/autoplay/IPointerInput.h"

namespace Corvane::Gameplay {

// One stroke as the autoplayer meant it.
struct AutoplayStroke {
    int targetLane = -1;
    std::string symbol;
    bool misread = false;  // the symbol of another lane than the target's
    int frames = 0;        // pointer events sent, the touch and the lift included
};

class Autoplayer : public Engine::Component {
  public:
    AutoplayerSkill skill;
    int32_t seed = 1;
    IAutoplayBoard* board = nullptr;
    IPointerInput* pointer = nullptr;
    int pointerId = 0;
    float screenHeight = 1920.0f;
    std::function<void(const AutoplayStroke&)> OnStroke;

    void OnEnable() override;
    void OnDisable() override;

    int StrokesDrawn() const { return _strokes; }
    bool IsDrawing() const { return _drawing; }

  private:
    Engine::Coroutine IeAutoplay();

    Engine::CoroutineHandle _loop;
    std::optional<Engine::SeededRandom> _random;
    int _strokes = 0;
    bool _drawing = false;
    Engine::Vector2 _lastPosition;
};

}  // namespace Corvane::Gameplay
