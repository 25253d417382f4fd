#pragma once
// Coordinator of one match's life: starts the scene, waits for the scene transition, hands
// over to the readiness handshake, and keeps the flags every match component consults
// (GameOngoing, OpponentDc, and the static bot-match flag B, which survives scene loads).
// The end of the match clears the board through DeactivateAllGhosts; the score upload that
// follows is handed over through onScoreUpload.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/RuntimeLocal.h"

namespace Corvane::Gameplay {
class LaneManager;
class ISceneSwitchedHandler;
}  // namespace Corvane::Gameplay

namespace Corvane::Gameplay::Scene {

class GameScene : public Engine::Component {
  public:
    bool startAlwaysBot = false;
    LaneManager* laneManagerInst = nullptr;

    // Bot-match flag, set and cleared by matchmaking; the runtime's, like every single instance.
    static inline Engine::RuntimeLocal<bool> B;

    bool GameOngoing() const { return _gameOngoing; }
    void SetGameOngoing(bool value) { _gameOngoing = value; }
    bool OpponentDc() const { return _opponentDc; }
    void SetOpponentDc(bool value) { _opponentDc = value; }

    // Whether the scene-loading transition still shows; unset means it is already gone.
    std::function<bool()> sceneLoadingTransitionActive;
    // Called once on Start: the played-game analytics event and the in-game music.
    std::function<void()> onMatchSceneStarted;
    // Hand-over of the end sequence once its delay has passed (score upload, leaving the room).
    std::function<void()> onScoreUpload;

    void Awake() override;
    void Start() override;
    void DeactivateAllGhosts(bool isLocalGhost);
    void EndGame(std::function<void()> preUploadScoreCallback, float delayBeforeUploadScore);

    ISceneSwitchedHandler* PhotonManager() const { return _photonManager; }

  protected:
    // Finds the room handler that takes over once the scene is ready (a coordinator with its
    // own start calls it before StartUpWait).
    void FindRoomHandler();
    Engine::Coroutine StartUpWait();
    Engine::Coroutine IeEndGame(float delayBeforeUploadScore);

  private:
    bool _gameOngoing = false;
    bool _opponentDc = false;
    ISceneSwitchedHandler* _photonManager = nullptr;
};

}  // namespace Corvane::Gameplay::Scene
