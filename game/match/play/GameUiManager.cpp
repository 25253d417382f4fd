/*
 * Links the start countdown to the match clock and gathers the data for the results. The
 * countdown's completion callback starts the match clock, and opening the results stops it.
 */
#include "game/match/play/GameUiManager.h"

#include "game/match/play/GameStartTimer.h"
#include "game/match/play/InGameTimer.h"

namespace Corvane::Gameplay::UI {

void GameUiManager::StartCountdownTimer(double startTime, double currentPhotonTime) {
    // Without a countdown component the match clock starts at once, so the match still gets its
    // time limit.
    if (!gameStartTimer) {
        OnEndGameStartTimer();
        return;
    }
    gameStartTimer->StartTimer(startTime, currentPhotonTime,
                               [self = Engine::Ref<GameUiManager>(this)] {
                                   // The countdown can outlast this manager, so the reference is
                                   // tested before use.
                                   if (self) self->OnEndGameStartTimer();
                               });
}

void GameUiManager::OnEndGameStartTimer() {
    if (inGameTimer) inGameTimer->StartTimer();
}

void GameUiManager::ShowEndGamePopUp(const std::string& localPlayerName,
                                     const std::string& opponentName, int localPlayerHp,
                                     int opponentPlayerHp, const ScoreUploadResult& resultData) {
    if (inGameTimer) inGameTimer->StopTimer();
    EndGamePopUpData data;
    data.localPlayerName = localPlayerName;
    data.opponentName = opponentName;
    data.localPlayerHp = localPlayerHp;
    data.opponentPlayerHp = opponentPlayerHp;
    // Each side's stars are the hit points the other side lost out of 3: a local player left with
    // 1 gives the opponent 2 stars.
    data.opponentStars = 3 - localPlayerHp;
    data.localStars = 3 - opponentPlayerHp;
    data.resultData = resultData;
    // Stored before the hook runs, so the hook can already read endGamePopUp.
    endGamePopUp = data;
    if (onEndGamePopUp) onEndGamePopUp(data);
}

}  // namespace Corvane::Gameplay::UI
