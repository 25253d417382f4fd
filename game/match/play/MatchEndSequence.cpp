/*
 * Takes a match from its last moment to the results pop-up. EndGame hands over to the scene, the
 * scene's onScoreUpload hook leads back to OnEndDelayPassed, and that starts the first upload
 * attempt. An accepted answer is reported and shown; a refused or failed one becomes a message
 * whose callback starts another attempt. SetGameScene has to run first, because it installs the
 * hook and EndGame does nothing without a scene.
 */
#include "game/match/play/MatchEndSequence.h"

#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/match/board/GameScene.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"

namespace Corvane::Gameplay {

void MatchEndSequence::SetGameScene(Scene::GameScene* scene) {
    // Null just forgets the scene, after which EndGame returns at once.
    _gameScene = scene;
    if (!scene) return;
    Engine::Ref<MatchEndSequence> self(this);
    // The scene keeps this callback, so it holds a reference that is tested before use instead of
    // a bare this.
    scene->onScoreUpload = [self] {
        if (self) self->OnEndDelayPassed();
    };
}

void MatchEndSequence::EndGame(std::function<void()> preUploadScoreCallback,
                               float delayBeforeUploadScore) {
    // A second cause of the end finds the game no longer ongoing and stops here, which keeps the
    // count, the bot's save and the scene's end from running again.
    if (!_gameScene || !_gameScene->GameOngoing()) return;
    ++_endCount;
    if (Scene::GameScene::B && botBehaviour) botBehaviour->SaveTempAiBehaviourFakeLearn();
    _gameScene->EndGame(std::move(preUploadScoreCallback), delayBeforeUploadScore);
}

void MatchEndSequence::OnEndDelayPassed() {
    // The request is filled in during this call, so the hit points and the opponent's disconnect
    // flag are read before the room is left.
    CallScoreUploadAPI();
    if (leaveRoom) leaveRoom();
}

void MatchEndSequence::CallScoreUploadAPI() {
    // Counted before the client check, so an attempt without a client counts too, though it leaves
    // the last request unchanged.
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
    // A draw is not a win: 2 against 2 gives false, and so does 0 against 0 when there is no
    // players manager.
    request.isWin = localHp > opponentHp;
    request.oppDc = _gameScene && _gameScene->OpponentDc();
    if (occultGateManagerInst) {
        request.myOccultBoom = occultGateManagerInst->DestroyedOccultMachine(true);
        request.oppOccultBoom = occultGateManagerInst->DestroyedOccultMachine(false);
    }
    request.botTrophy = Scene::GameScene::B ? Engine::PlayerPrefs::GetInt("CachedBotTrophy", 0) : 1;
    // Kept before sending, so LastUploadRequest also shows a request whose upload then failed.
    _lastRequest = request;
    // Shown before the upload starts, so that a client answering at once still has its answer hide
    // the loading display afterwards.
    if (dialogs) dialogs->ShowLoading(true);
    Engine::Ref<MatchEndSequence> self(this);
    // The first two callbacks deliver an answer; the third runs a whole new attempt, which counts
    // again and builds a fresh request.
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
    // A description "No answer" with status 7 reads "No answer (7-F)".
    std::string text = failure.description + " (" + std::to_string(failure.status) + "-F)";
    // Without a message box the failure is only logged and no new attempt is offered.
    if (!dialogs) {
        Engine::Log::Warning("Score upload failed: " + text);
        return;
    }
    Engine::Ref<MatchEndSequence> self(this);
    dialogs->ShowMessage("Opps", text, [self] {
        if (self) self->CallScoreUploadAPI();
    });
}

void MatchEndSequence::OnScoreUploadAPICalled(const ScoreUploadResult& result) {
    if (dialogs) dialogs->ShowLoading(false);
    // An answer can arrive through the result callback and still carry another status. It takes
    // the failure path, so nothing is reported and no pop-up opens.
    if (result.status != ScoreUploadResult::SuccessOperationStatus) {
        OnScoreUploadAPIFailed(result);
        return;
    }
    // Reported before the interface check, so the analytics get the result even when there is no
    // pop-up to open.
    ReportMatchResult();
    if (!gameUiManagerInst || !playerManagerInst) return;
    gameUiManagerInst->ShowEndGamePopUp(localPlayerName, playerManagerInst->GetOpponentName(),
                                        playerManagerInst->GetLocalPlayerHp(),
                                        playerManagerInst->GetOpponentPlayerHp(), result);
}

void MatchEndSequence::ReportMatchResult() {
    IMatchAnalytics* analytics = playerManagerInst ? playerManagerInst->analytics : nullptr;
    // Analytics can be non-null only if the players manager exists, so the reads below need no
    // check of their own.
    if (!analytics) return;
    int local = playerManagerInst->GetLocalPlayerHp();
    int opponent = playerManagerInst->GetOpponentPlayerHp();
    // With 2 hit points left against 0, this branch calls WinAgainstBot(2), and the completion
    // below gets true, 3 and 1.
    if (Scene::GameScene::B) {
        // Each with the hit points the winner kept; a draw is neither.
        if (opponent < local) analytics->WinAgainstBot(local);
        if (local < opponent) analytics->LoseAgainstBot(opponent);
    }
    // Once per match, with the stars the results screen shows (not per upload attempt).
    analytics->GameplayCompletion(local > opponent, 3 - opponent, 3 - local);
}

}  // namespace Corvane::Gameplay
