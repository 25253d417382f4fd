#pragma once
// A plain opponent for headless bot matches while the learning bot is not part of the build:
// after a uniformly random reaction delay it fires, through the same shooting operation as a
// remote opponent, at its lane whose leading ghost is nearest its barrier; a share of its
// chances it lets pass.

#include "engine/core/Component.h"

namespace Corvane::Gameplay {
class LaneManager;
class PlayerBehaviour;
class IMatchSession;
}  // namespace Corvane::Gameplay

namespace Mirefall {

class StandInBot : public Engine::Component {
  public:
    float minReactionTime = 0.85f;
    float maxReactionTime = 2.1f;
    float missRatePercent = 10.0f;
    Corvane::Gameplay::PlayerBehaviour* playerBehaviour = nullptr;
    Corvane::Gameplay::LaneManager* laneManager = nullptr;
    Corvane::Gameplay::IMatchSession* session = nullptr;

    void OnEnable() override;
    int ShotsTaken() const { return _shots; }

  private:
    Engine::Coroutine IeBotLoop();
    int PickLane() const;

    Engine::CoroutineHandle _loop;
    int _shots = 0;
};

}  // namespace Mirefall
