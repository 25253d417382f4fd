#pragma once
// The gate machine that stuns every ghost of its side on its half of the lanes for a while.

#include "game/match/play/OccultMachine.h"

namespace Corvane::Gameplay {

class StunnerMachine final : public OccultMachine {
  public:
    float stunMovementMultiplier = 0.0f;  // authored: 0 holds the ghosts still
    float stunDuration = 4.0f;

    OccultMachineType Type() const override { return OccultMachineType::Stunner; }

  protected:
    void OnMachineActivated() override;
};

}  // namespace Corvane::Gameplay
