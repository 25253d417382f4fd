#include "game/match/play/BlackHoleMachine.h"

#include "engine/core/Time.h"

namespace Corvane::Gameplay {

void BlackHoleMachine::OnMachineActivated() {
    if (activatedParticleSystem) activatedParticleSystem->SetActive(true);
    float delay = particleStartDelay;
    // An effect without a length sweeps at once rather than dividing by zero.
    float perStep =
        particleDuration > 0.0f ? (1.0f / particleDuration) * Engine::Time::fixedDeltaTime() : 1.0f;
    if (IBoardLanes* lanes = LaneManager()) {
        for (int lane : AffectedLanes())
            lanes->DestroyAllGhostsFromLane(lane, RepresentsLocalSide, delay, perStep);
    }
    OccultMachine::OnMachineActivated();
}

}  // namespace Corvane::Gameplay
