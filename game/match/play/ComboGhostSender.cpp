#include "game/match/play/ComboGhostSender.h"

#include "engine/core/Log.h"

namespace Corvane::Gameplay {

void ComboGhostSender::OnPlayerComboEnded(uint8_t comboCounter, bool isLocalPlayer) {
    if (isLocalPlayer)
        OnLocalPlayerComboEnded(comboCounter);
    else
        OnOpponentPlayerComboEnded(comboCounter);
}

void ComboGhostSender::OnLocalPlayerComboEnded(uint8_t comboCounter) {
    if (session && session->GameOngoing() && comboCounter > 1)
        SpawnGhostAfterCombo(comboCounter, true);
}

void ComboGhostSender::OnOpponentPlayerComboEnded(uint8_t comboCounter) {
    // In an ordinary match the opponent's own phone sends for its combos.
    if (session && session->IsBotMatch() && session->GameOngoing() && comboCounter > 1)
        SpawnGhostAfterCombo(comboCounter, false);
}

void ComboGhostSender::SpawnGhostAfterCombo(uint8_t comboCounter, bool isLocalPlayer) {
    int minimum = ghostSpawner ? ghostSpawner->MinComboForGhostSendOver() : 1;
    if (comboCounter <= minimum) {
        Engine::Log::Info("User has not reached required minimum combo for send over");
        return;
    }
    auto amount = static_cast<uint8_t>(comboCounter - minimum);
    if (isLocalPlayer) {
        SendOverGhost(amount);
        return;
    }
    // The bot's ghosts: no sender, so they go to the local side.
    _sentByBot += amount;
    MessageInfo info;
    info.hasSender = false;
    info.serverTimestamp = serverTimestamp ? serverTimestamp() : 0;
    if (ghostSpawner) ghostSpawner->GhostSendOverBehaviour(amount, info);
}

void ComboGhostSender::SendOverGhost(uint8_t numberOfGhost) {
    uint8_t amount = numberOfGhost == 0 ? 1 : numberOfGhost;
    _sentByLocal += amount;
    if (messageSender)
        messageSender->Send({"GhostSendOverBehaviour", {amount}}, MessageTarget::All);
}

ComboGhostSender::~ComboGhostSender() {
    if (_router) _router->Unregister("GhostSendOverBehaviour");
}

void ComboGhostSender::RegisterMessageHandlers(MatchMessageRouter& router) {
    _router = &router;
    router.Register("GhostSendOverBehaviour", {MatchMessageRouter::ArgType<uint8_t>()},
                    [this](const std::vector<MessageArg>& args, const MessageInfo& info) {
                        if (!ghostSpawner) return;
                        // Every message brings at least one ghost.
                        uint8_t amount = std::get<uint8_t>(args[0]);
                        ghostSpawner->GhostSendOverBehaviour(amount == 0 ? 1 : amount, info);
                    });
}

}  // namespace Corvane::Gameplay
