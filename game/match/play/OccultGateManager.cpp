/*
 * Decides which side each gate's machines stand on and passes barrier hits to the right gate. The
 * local layout is drawn at random; the opponent's is drawn here as well in a bot match, and
 * otherwise arrives as a message from the other phone. A hit on the local player changes the local
 * gate, shows the damage and is then sent on, so the other phone can apply it to its opponent
 * gate.
 */
#include "game/match/play/OccultGateManager.h"

#include "engine/core/EngineRandom.h"
#include "game/match/play/GameUiManager.h"

namespace Corvane::Gameplay {

void OccultGateManager::LayOutGate(OccultGate* gate, bool stunnerOnRight, bool isLocalPlayer) {
    if (!gate) return;
    // The two calls get opposite sides, so the machines never share a slot.
    gate->SetupOccultMachine(laneManager, OccultMachineType::Stunner, stunnerOnRight,
                             isLocalPlayer);
    gate->SetupOccultMachine(laneManager, OccultMachineType::BlackHole, !stunnerOnRight,
                             isLocalPlayer);
}

void OccultGateManager::OccultGateSetup() {
    _setUp = true;
    // A draw of 0.7 puts the stunner on the right; exactly 0.5 puts it on the left.
    bool stunnerOnRight = Engine::EngineRandom::Range(0.0f, 1.0f) > 0.5f;
    LayOutGate(localPlayerOccultGate, stunnerOnRight, true);
    // The bot has no phone to send a layout, so its gate gets its own draw, independent of the
    // local one. Without a session the match is treated as one between two phones.
    if (session && session->IsBotMatch()) {
        bool botStunnerOnRight = Engine::EngineRandom::Range(0.0f, 1.0f) > 0.5f;
        LayOutGate(opponentPlayerOccultGate, botStunnerOnRight, false);
    } else if (messageSender) {
        // Sends the value used for the local gate, so both phones show the same layout; Others
        // keeps it from coming back here.
        messageSender->Send({"GetOpponentOccultGates", {stunnerOnRight}}, MessageTarget::Others);
    }
}

void OccultGateManager::GetOpponentOccultGates(bool stunnerOnRight) {
    // "Right" is the sender's right; the machines mirror their lanes themselves.
    LayOutGate(opponentPlayerOccultGate, stunnerOnRight, false);
}

void OccultGateManager::OnLocalPlayerDamaged(bool damagedOnRight) {
    if (localPlayerOccultGate) {
        localPlayerOccultGate->OnGateDamaged(damagedOnRight);
        // Must follow the hit, because the field state is taken from the machines still
        // operational after it.
        localPlayerOccultGate->HandleGateFieldBehaviour();
    }
    if (gameUiManagerInst) {
        gameUiManagerInst->ShakeCamera();
        gameUiManagerInst->PlayDamageIndicator(true);
    }
    // Sent even when there is no local gate here, since the other phone keeps its own copy.
    if (messageSender)
        messageSender->Send({"OnOpponentGateGetDamaged", {damagedOnRight}}, MessageTarget::Others);
}

// Mirrors the local case but sends nothing.
void OccultGateManager::OnOpponentPlayerDamaged(bool damagedOnRight) {
    if (opponentPlayerOccultGate) {
        opponentPlayerOccultGate->OnGateDamaged(damagedOnRight);
        opponentPlayerOccultGate->HandleGateFieldBehaviour();
    }
    if (gameUiManagerInst) {
        gameUiManagerInst->ShakeCamera();
        gameUiManagerInst->PlayDamageIndicator(false);
    }
}

void OccultGateManager::OnOpponentGateGetDamaged(bool damagedOnOpponentRight) {
    if (opponentPlayerOccultGate) opponentPlayerOccultGate->OnGateDamaged(damagedOnOpponentRight);
}

int OccultGateManager::DestroyedOccultMachine(bool localPlayer) const {
    const OccultGate* gate = localPlayer ? localPlayerOccultGate : opponentPlayerOccultGate;
    // Used for the upload's machine counts; a missing gate counts as 0.
    return gate ? gate->DestroyedMachines() : 0;
}

void OccultGateManager::RegisterMessageHandlers(MatchMessageRouter& router) {
    Engine::Ref<OccultGateManager> self(this);
    router.Register("GetOpponentOccultGates", {MatchMessageRouter::ArgType<bool>()},
                    [self](const std::vector<MessageArg>& args, const MessageInfo& info) {
                        // A message this phone sent itself is ignored, or the local layout would
                        // be put on the opponent's gate. Messages without a sender pass.
                        if (!self || (info.hasSender && info.senderIsLocal)) return;
                        self->GetOpponentOccultGates(std::get<bool>(args[0]));
                    });
    router.Register("OnOpponentGateGetDamaged", {MatchMessageRouter::ArgType<bool>()},
                    [self](const std::vector<MessageArg>& args, const MessageInfo& info) {
                        if (!self || (info.hasSender && info.senderIsLocal)) return;
                        // A hit that arrives outside a running game is dropped. The layout message
                        // above has no such check, so it is taken before the game is ongoing.
                        if (!self->session || !self->session->GameOngoing()) return;
                        self->OnOpponentGateGetDamaged(std::get<bool>(args[0]));
                    });
}

}  // namespace Corvane::Gameplay
