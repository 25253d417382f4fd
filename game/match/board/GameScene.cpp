/*
 * Runs the match scene from start-up to score upload. Start looks up the handler, announces the
 * scene and begins a wait that ends by signalling the handler. EndGame closes the match once,
 * clears the ghosts and uploads after a delay. The callbacks are optional.
 */
#include "game/match/board/GameScene.h"

#include "engine/core/Log.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/ISceneSwitchedHandler.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SceneSiblings.h"

namespace Corvane::Gameplay::Scene {

void GameScene::Awake() {
    // A lane manager assigned beforehand is kept.
    if (!laneManagerInst) laneManagerInst = FindSceneSibling<LaneManager>(*this);
}

void GameScene::Start() {
    if (startAlwaysBot) B = true;
    FindRoomHandler();
    if (onMatchSceneStarted) onMatchSceneStarted();
    StartCoroutine(StartUpWait());
}

void GameScene::FindRoomHandler() {
    _photonManager = FindSceneSibling<ISceneSwitchedHandler>(*this);
}

// Waits at least 0.1 s, then checks the loading transition every 0.1 s until it is over. With no
// transition callback set, the first wait is the only one.
Engine::Coroutine GameScene::StartUpWait() {
    co_await Engine::WaitForSeconds{0.1f};
    while (sceneLoadingTransitionActive && sceneLoadingTransitionActive())
        co_await Engine::WaitForSeconds{0.1f};
    if (_photonManager)
        _photonManager->SignalSceneSwitched();
    else
        Engine::Log::Warning("GameScene: nothing takes over once the scene is ready");
}

void GameScene::DeactivateAllGhosts(bool isLocalGhost) {
    if (!laneManagerInst || laneManagerInst->TotalNumberOfGhosts(isLocalGhost) == 0) return;
    // Each deactivated ghost leaves its lane, so work on a copy.
    for (Units::Ghost* ghost : laneManagerInst->GetAllGhosts(isLocalGhost))
        ghost->gameObject().SetActive(false);
}

void GameScene::EndGame(std::function<void()> preUploadScoreCallback,
                        float delayBeforeUploadScore) {
    if (!_gameOngoing) return;  // the end has already happened
    // Cleared before anything else, so a further EndGame call from the steps below returns at once
    // and the upload is not started twice.
    _gameOngoing = false;
    DeactivateAllGhosts(true);
    DeactivateAllGhosts(false);
    if (preUploadScoreCallback) preUploadScoreCallback();
    StartCoroutine(IeEndGame(delayBeforeUploadScore));
}

Engine::Coroutine GameScene::IeEndGame(float delayBeforeUploadScore) {
    // Even a zero delay lasts until the next frame.
    if (delayBeforeUploadScore > 0.0f)
        co_await Engine::WaitForSeconds{delayBeforeUploadScore};
    else
        co_await Engine::NextFrame{};
    if (onScoreUpload) onScoreUpload();
}

}  // namespace Corvane::Gameplay::Scene
