/*
 * Counts barrier hits down to zero and starts the end of the match. A local hit lowers the local
 * count, goes out as a message, reaches the gate and, at zero, announces the end to everyone. An
 * opponent's hit is counted here only against a bot; otherwise the count arrives through the
 * handler for UpdateOpponentHp. PlayersDataSetup has to run first, because both counts begin at 0
 * and hits at 0 are turned away.
 */
#include "game/match/play/PlayersManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/OccultGateManager.h"

namespace Corvane::Gameplay {

void PlayersManager::PlayersDataSetup(Core::WeaponType localWeaponType,
                                      Core::WeaponType opponentWeaponType, int localWeaponLevel,
                                      int opponentWeaponLevel) {
    _setUp = true;
    _localPlayerHp = playerStartingHp;
    _opponentPlayerHp = playerStartingHp;
    if (localPlayerCharacter)
        localPlayerCharacter->SetupPlayerData(localWeaponType, localWeaponLevel, true);
    if (opponentPlayerCharacter)
        opponentPlayerCharacter->SetupPlayerData(opponentWeaponType, opponentWeaponLevel, false);
}

// With 3 starting points, three hits send 2, 1 and 0, and the third also ends the match. A fourth
// stops at the check for zero, so the end is announced once.
void PlayersManager::OnLocalBarrierDamaged(bool rightSideOfBarrier) {
    if (!session || !session->GameOngoing()) {
        Engine::Log::Info("Game is not ongoing");
        return;
    }
    if (_localPlayerHp <= 0) {
        Engine::Log::Warning("Player's HP already less than 1");
        return;
    }
    if (analytics)
        analytics->GhostReachesEnd(laneManager ? laneManager->TotalNumberOfGhosts(true) : 0);
    --_localPlayerHp;
    // The remaining total is sent, not the loss, so a repeated report does no harm. The cast must
    // match the int16_t type the handler is registered with.
    if (messageSender)
        messageSender->Send({"UpdateOpponentHp", {static_cast<int16_t>(_localPlayerHp)}},
                            MessageTarget::Others);
    if (occultGateManagerInst) occultGateManagerInst->OnLocalPlayerDamaged(rightSideOfBarrier);
    if (_localPlayerHp <= 0) {
        // With a sender the end goes to All, and this side ends through its own handler too;
        // without one it has to be called directly.
        if (messageSender)
            messageSender->Send({"EndGameOnPlayerBehaviour", {}}, MessageTarget::All);
        else
            EndGameOnPlayerBehaviour();
    }
}

void PlayersManager::OnOpponentBarrierDamaged(bool rightSideOfBarrier) {
    if (!session || !session->GameOngoing()) {
        Engine::Log::Debug("Game is not ongoing");
        return;
    }
    if (_opponentPlayerHp <= 0) {
        Engine::Log::Debug("Opponent Player's HP already less than 1");
        return;
    }
    // The other phone counts this hit on its own barrier and reports the result.
    if (!session->IsBotMatch()) return;
    --_opponentPlayerHp;
    if (occultGateManagerInst) occultGateManagerInst->OnOpponentPlayerDamaged(rightSideOfBarrier);
    if (_opponentPlayerHp <= 0) EndGameOnPlayerBehaviour();
}

void PlayersManager::UpdateOpponentHp(int16_t opponentPlayerHp) {
    // Outside input: a value beyond what a barrier can hold is kept within it.
    _opponentPlayerHp = std::clamp<int>(opponentPlayerHp, 0, std::max<int>(playerStartingHp, 0));
}

void PlayersManager::EndGameOnPlayerBehaviour() {
    if (gameSceneInst) gameSceneInst->EndGame(nullptr, 0.0f);
}

void PlayersManager::OnOpponentLeftGame() {
    if (!session || !session->GameOngoing()) {
        Engine::Log::Info("Game is not ongoing");
        return;
    }
    // The count and the disconnect flag are set before the end starts, so whatever the end reads
    // already shows the opponent as gone.
    _opponentPlayerHp = 0;
    session->SetOpponentDc(true);
    EndGameOnPlayerBehaviour();
}

void PlayersManager::RegisterMessageHandlers(MatchMessageRouter& router) {
    // Handlers run later than this call, so they hold a Ref and test it before use.
    Engine::Ref<PlayersManager> self(this);
    router.Register("UpdateOpponentHp", {MatchMessageRouter::ArgType<int16_t>()},
                    [self](const std::vector<MessageArg>& args, const MessageInfo& info) {
                        // Our own hit points are ours to count; a copy of our own report is
                        // not the opponent's. After the end, reports change nothing.
                        if (!self || (info.hasSender && info.senderIsLocal)) return;
                        if (!self->session || !self->session->GameOngoing()) return;
                        self->UpdateOpponentHp(std::get<int16_t>(args[0]));
                    });
    router.Register("EndGameOnPlayerBehaviour", {},
                    [self](const std::vector<MessageArg>&, const MessageInfo&) {
                        if (self) self->EndGameOnPlayerBehaviour();
                    });
}

}  // namespace Corvane::Gameplay
