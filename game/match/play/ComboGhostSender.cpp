/*
 * Turns finished combos into ghost sends and passes incoming send messages to the spawner. Combos
 * are counted for both sides, but a send also needs a running match, and for the opponent a bot
 * match.
 */
#include "game/match/play/ComboGhostSender.h"

namespace Corvane::Gameplay {

// The registered handler captures this object, so it has to be removed here, and the router must
// still be alive.
ComboGhostSender::~ComboGhostSender() {
    if (_router) _router->Unregister("GhostSendOverBehaviour");
}

void ComboGhostSender::OnPlayerComboEnded(uint8_t comboCounter, bool isLocalPlayer) {
    // Counted before the session checks, so the statistics do not depend on whether anything is
    // sent.
    if (comboCounter > 1) ++(isLocalPlayer ? _localCombos : _opponentCombos);
    if (isLocalPlayer)
        OnLocalPlayerComboEnded(comboCounter);
    else
        OnOpponentPlayerComboEnded(comboCounter);
}

void ComboGhostSender::OnLocalPlayerComboEnded(uint8_t comboCounter) {
    if (ghostSpawner && session && session->GameOngoing() && comboCounter > 1)
        ghostSpawner->SpawnGhostAfterCombo(comboCounter, true);
}

void ComboGhostSender::OnOpponentPlayerComboEnded(uint8_t comboCounter) {
    // In an ordinary match the opponent's own phone sends for its combos.
    if (ghostSpawner && session && session->IsBotMatch() && session->GameOngoing() &&
        comboCounter > 1)
        ghostSpawner->SpawnGhostAfterCombo(comboCounter, false);
}

void ComboGhostSender::RegisterMessageHandlers(MatchMessageRouter& router) {
    _router = &router;
    // The handler reads args[0] as a uint8_t without checking, relying on the signature given
    // here.
    router.Register("GhostSendOverBehaviour", {MatchMessageRouter::ArgType<uint8_t>()},
                    [this](const std::vector<MessageArg>& args, const MessageInfo& info) {
                        if (!ghostSpawner) return;
                        // Every message brings at least one ghost.
                        uint8_t amount = std::get<uint8_t>(args[0]);
                        ghostSpawner->GhostSendOverBehaviour(amount == 0 ? 1 : amount, info);
                    });
}

}  // namespace Corvane::Gameplay
