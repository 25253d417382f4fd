#include "game/match/play/MatchEndSequence.h"

#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"

namespace Corvane::Gameplay {

void MatchEndSequence::EndGame(std::function<void()> preUploadScoreCallback,
                               float delayBeforeUploadScore) {
    if (!session || !session->GameOngoing()) return;
    ++_endCount;
    if (session->IsBotMatch() && botBehaviour) botBehaviour->SaveTempAiBehaviourFakeLearn();
    session->SetGameOngoing(false);
    session->DeactivateAllGhosts(true);
    session->DeactivateAllGhosts(false);
    if (preUploadScoreCallback) preUploadScoreCallback();
    StartCoroutine(IeEndGame(delayBeforeUploadScore));
}

Engine::Coroutine MatchEndSequence::IeEndGame(float delayBeforeUploadScore) {
    // Even with no delay the upload waits for the next frame.
    co_await Engine::WaitForSeconds{delayBeforeUploadScore};
    CallScoreUploadAPI();
    if (leaveRoom) leaveRoom();
}

void MatchEndSequence::CallScoreUploadAPI() {
    ++_uploadAttempts;
    if (!scoreUploadClient) {
        // A record of our own: the shared failure presets must keep their empty texts.
        ScoreUploadResult failure;
        failure.status = ScoreUploadResult::FailedOperationStatus;
        failure.description = "Something went wrong, API not found.";
        failure.message = "CorvaneAPI instance not found";
        OnScoreUploadAPIFailed(failure);
        return;
    }
    ScoreUploadRequest request;
    int localHp = playerManagerInst ? playerManagerInst->GetLocalPlayerHp() : 0;
    int opponentHp = playerManagerInst ? playerManagerInst->GetOpponentPlayerHp() : 0;
    request.isWin = localHp > opponentHp;
    request.oppDc = session && session->OpponentDc();
    if (occultGateManagerInst) {
        request.myOccultBoom = occultGateManagerInst->DestroyedOccultMachine(true);
        request.oppOccultBoom = occultGateManagerInst->DestroyedOccultMachine(false);
    }
    request.botTrophy =
        session && session->IsBotMatch() ? Engine::PlayerPrefs::GetInt("CachedBotTrophy", 0) : 1;
    _lastRequest = request;
    if (dialogs) dialogs->ShowLoading(true);
    Engine::Ref<MatchEndSequence> self(this);
    scoreUploadClient->UploadScore(
        request,
        [self](const ScoreUploadResult& result) {
            if (self) self->OnScoreUploadAPICalled(result);
        },
        [self](const ScoreUploadResult& failure) {
            if (self) self->OnScoreUploadAPIFailed(failure);
        },
        [self] {
            if (self) self->CallScoreUploadAPI();
        });
}

void MatchEndSequence::OnScoreUploadAPIFailed(const ScoreUploadResult& failure) {
    if (dialogs) dialogs->ShowLoading(false);
    std::string text = failure.description + " (" + std::to_string(failure.status) + "-F)";
    if (!dialogs) {
        Engine::Log::Warning("Opps: " + text);
        return;
    }
    Engine::Ref<MatchEndSequence> self(this);
    dialogs->ShowMessage("Opps", text, [self] {
        if (self) self->CallScoreUploadAPI();
    });
}

void MatchEndSequence::OnScoreUploadAPICalled(const ScoreUploadResult& result) {
    if (dialogs) dialogs->ShowLoading(false);
    if (result.status != ScoreUploadResult::SuccessOperationStatus) {
        OnScoreUploadAPIFailed(result);
        return;
    }
    if (!gameUiManagerInst || !playerManagerInst) return;
    gameUiManagerInst->ShowEndGamePopUp(localPlayerName, playerManagerInst->GetOpponentName(),
                                        playerManagerInst->GetLocalPlayerHp(),
                                        playerManagerInst->GetOpponentPlayerHp(), result);
}

}  // namespace Corvane::Gameplay
