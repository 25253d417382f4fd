#pragma once
// The gate in front of one player's barrier: two machine slots, left and right, holding a
// stunner and a black hole. A hit on a half sets off that half's machine, or the other one if
// it is spent; the gate's force field shows how many machines are still ready.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/match/play/IBoardLanes.h"
#include "game/match/play/OccultMachine.h"

namespace Corvane::Gameplay {

class OccultGate : public Engine::Component {
  public:
    // The field's animation and the floor picture, when the scene has them; the two values
    // below are what they show. Sounds go through the hook when one is set.
    Engine::Animator* gateFieldObject = nullptr;
    Engine::Graphic* gateFlooring = nullptr;
    std::string gateFieldState;
    float gateFlooringAlpha = 1.0f;
    float gateDeactivateAlpha = 0.3f;
    int gateHealth = 3;  // authored: hits that still set off a machine
    Engine::Transform* leftOccultSpawnTransform = nullptr;
    Engine::Transform* rightOccultSpawnTransform = nullptr;
    OccultMachine* stunnerOccultTransform = nullptr;
    OccultMachine* blackHoleOccultTransform = nullptr;
    std::function<void(const std::string& sfx)> playSfx;

    void SetupOccultMachine(IBoardLanes* laneManager, OccultMachineType occultMachineType,
                            bool isRight, bool isLocalPlayer);
    void OnGateDamaged(bool isRight);
    void HandleGateFieldBehaviour();

    int OperationalOccultCount() const;
    // Machines of this gate already set off (0 to 2).
    int DestroyedMachines() const;

    OccultMachine* LeftMachine() const { return _leftOccultMachine; }
    OccultMachine* RightMachine() const { return _rightOccultMachine; }

  private:
    OccultMachine* _leftOccultMachine = nullptr;
    OccultMachine* _rightOccultMachine = nullptr;
};

}  // namespace Corvane::Gameplay
