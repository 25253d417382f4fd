/*
 * Applies the stun lane by lane, then lets the base show the spent picture, which happens even
 * without a lane manager.
 */
#include "game/match/play/StunnerMachine.h"

namespace Corvane::Gameplay {

void StunnerMachine::OnMachineActivated() {
    if (IBoardLanes* lanes = LaneManager()) {
        for (int lane : AffectedLanes())
            lanes->ApplyMovementEffectToAll(lane, RepresentsLocalSide, stunMovementMultiplier,
                                            stunDuration, 0.0f);
    }
    OccultMachine::OnMachineActivated();
}

}  // namespace Corvane::Gameplay
