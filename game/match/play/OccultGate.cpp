/*
 * Places a gate's two machines in its slots and spends them as hits arrive. SetupOccultMachine has
 * to fill the slots before OnGateDamaged can set anything off. The field's look is not updated by
 * a hit itself: the caller runs HandleGateFieldBehaviour afterwards, which counts the machines
 * still operational.
 */
#include "game/match/play/OccultGate.h"

namespace Corvane::Gameplay {

void OccultGate::SetupOccultMachine(IBoardLanes* laneManager, OccultMachineType occultMachineType,
                                    bool isRight, bool isLocalPlayer) {
    OccultMachine* machine = occultMachineType == OccultMachineType::Stunner
                                 ? stunnerOccultTransform
                                 : blackHoleOccultTransform;
    if (!machine) return;
    // A machine stands in one slot only, even if the layout is given again.
    if (_leftOccultMachine == machine) _leftOccultMachine = nullptr;
    // If the stunner stood on the right and is now given the left, the right slot is emptied here,
    // so it is not counted twice.
    if (_rightOccultMachine == machine) _rightOccultMachine = nullptr;
    if (Engine::Transform* slot = isRight ? rightOccultSpawnTransform : leftOccultSpawnTransform)
        machine->transform().SetParent(slot, false);
    (isRight ? _rightOccultMachine : _leftOccultMachine) = machine;
    machine->SetupMachine(laneManager, isRight, isLocalPlayer);
    machine->gameObject().SetActive(true);
}

void OccultGate::OnGateDamaged(bool isRight) {
    // At zero health a hit does nothing at all, not even the sound.
    if (gateHealth <= 0) return;
    --gateHealth;
    if (playSfx) playSfx("Player_Die");
    OccultMachine* machine = isRight ? _rightOccultMachine : _leftOccultMachine;
    // With the stunner on the right, a first right hit picks it; once it is no longer operational,
    // a second right hit picks the black hole on the left.
    if (!machine || !machine->Operational)
        machine = isRight ? _leftOccultMachine : _rightOccultMachine;
    // With both machines spent or missing, the hit has still cost one health and played its sound.
    if (!machine || !machine->Operational) return;
    machine->ActivateMachine();
}

void OccultGate::HandleGateFieldBehaviour() {
    switch (OperationalOccultCount()) {
        case 2:
            gateFieldState = "GateObjMaxHp";
            break;
        case 1:
            gateFieldState = "GateObjLowHp";
            break;
        // Reached with no operational machine, which includes a gate that has not been laid out
        // yet.
        default:
            gateFieldState = "GateObjNoHp";
            gateFlooringAlpha = gateDeactivateAlpha;
            if (gateFlooring) gateFlooring->SetAlpha(gateDeactivateAlpha);
            break;
    }
    if (gateFieldObject) gateFieldObject->Play(gateFieldState, 0.0f);
}

int OccultGate::OperationalOccultCount() const {
    int n = 0;
    for (OccultMachine* m : {_leftOccultMachine, _rightOccultMachine})
        if (m && m->Operational) ++n;
    return n;
}

int OccultGate::DestroyedMachines() const {
    int n = 0;
    for (OccultMachine* m : {_leftOccultMachine, _rightOccultMachine})
        if (m && !m->Operational) ++n;
    // An empty slot is not a destroyed machine, so a gate that was never laid out gives 0.
    return n;
}

}  // namespace Corvane::Gameplay
