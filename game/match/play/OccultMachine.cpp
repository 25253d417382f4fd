/*
 * Fires a machine at most once per ready state and works out which lanes it touches.
 * ActivateMachine clears Operational, then calls the virtual OnMachineActivated, where a subclass
 * adds its effect before the base swaps the pictures.
 */
#include "game/match/play/OccultMachine.h"

#include <cmath>

#include "engine/core/Log.h"

namespace Corvane::Gameplay {

void OccultMachine::SetupMachine(IBoardLanes* laneManager, bool isRightOccult,
                                 bool representsLocalSide) {
    _laneManager = laneManager;
    IsRightOccult = isRightOccult;
    RepresentsLocalSide = representsLocalSide;
    if (preDestroyMachine) preDestroyMachine->SetActive(true);
    if (onDestroyedMachine) onDestroyedMachine->SetActive(false);
}

void OccultMachine::ActivateMachine() {
    if (!Operational) {
        Engine::Log::Warning("Machine was already non-operational!");
        return;
    }
    // Cleared before the effect runs, so a second hit ends at the check above.
    Operational = false;
    OnMachineActivated();
}

std::vector<int> OccultMachine::AffectedLanes() const {
    int lanes = _laneManager ? _laneManager->MaxLanes() : 0;
    if (lanes <= 0) return {};
    if (lanes == 1) return {0};
    bool fromTheRight =
        (RepresentsLocalSide && IsRightOccult) || (!RepresentsLocalSide && !IsRightOccult);
    // Rounds down, so an odd board's middle lane belongs to neither half: 5 lanes give 4 and 3
    // from the right, 0 and 1 from the left. A single lane would round to none, hence the case
    // above.
    int count = static_cast<int>(std::floor(lanes * 0.5));
    std::vector<int> affected;
    affected.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        affected.push_back(fromTheRight ? lanes - 1 - i : i);
    return affected;
}

void OccultMachine::OnMachineActivated() {
    Engine::Log::Debug("Occult Machine activated!");
    SwapPictures();
}

void OccultMachine::SwapPictures() {
    if (preDestroyMachine) preDestroyMachine->SetActive(false);
    if (onDestroyedMachine) onDestroyedMachine->SetActive(true);
}

}  // namespace Corvane::Gameplay
