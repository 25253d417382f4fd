#pragma once
// The gate machine that sweeps its half of the lanes clean of its side's ghosts. The sweep
// waits for the black hole's effect to open and then runs from the barrier to the portals in
// the effect's duration.

#include "game/match/play/OccultMachine.h"

namespace Corvane::Gameplay {

class BlackHoleMachine final : public OccultMachine {
  public:
    Engine::GameObject* activatedParticleSystem = nullptr;
    // Timing of the black hole's effect (authored with it).
    float particleStartDelay = 0.3f;
    float particleDuration = 1.0f;

    OccultMachineType Type() const override { return OccultMachineType::BlackHole; }

  protected:
    void OnMachineActivated() override;
};

}  // namespace Corvane::Gameplay
