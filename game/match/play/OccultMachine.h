#pragma once
// One of the two one-shot machines in front of a barrier. A hit on its half of the barrier
// sets it off once; it then acts on the ghosts of its own side on its half of the lanes and
// shows its spent picture. StunnerMachine and BlackHoleMachine say what it does.

#include <vector>

#include "engine/core/Component.h"
#include "game/match/play/IBoardLanes.h"
#include "game/match/play/OccultMachineType.h"

namespace Corvane::Gameplay {

class OccultMachine : public Engine::Component {
  public:
    Engine::GameObject* preDestroyMachine = nullptr;   // picture while ready
    Engine::GameObject* onDestroyedMachine = nullptr;  // picture once spent
    float onDestroySwitchObjectDelay = 0.3f;           // authored, not used
    bool Operational = true;
    bool IsRightOccult = false;
    bool RepresentsLocalSide = false;

    virtual OccultMachineType Type() const = 0;

    void SetupMachine(IBoardLanes* laneManager, bool isRightOccult, bool representsLocalSide);
    void ActivateMachine();
    // The lanes of this machine's half, seen from the local player. Mirrored for the
    // opponent's gate, whose right is the local player's left.
    std::vector<int> AffectedLanes() const;

    IBoardLanes* LaneManager() const { return _laneManager; }

  protected:
    virtual void OnMachineActivated();
    void SwapPictures();

  private:
    IBoardLanes* _laneManager = nullptr;
};

}  // namespace Corvane::Gameplay
