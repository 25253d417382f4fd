#pragma once
// The single end of a match, whatever ends it (a broken barrier, the clock, the opponent
// leaving): a bot keeps what it learned, the scene stops the board once and waits the given
// delay, then the result is uploaded and the results screen opens. A failed upload is offered
// again through the message box; without a web-service client the upload fails at once on
// that same road.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/match/play/IBotLearning.h"
#include "game/match/play/IMatchDialogs.h"
#include "game/match/play/IScoreUploadClient.h"

namespace Corvane::Gameplay {

class PlayersManager;
class OccultGateManager;
namespace UI {
class GameUiManager;
}
namespace Scene {
class GameScene;
}

class MatchEndSequence : public Engine::Component {
  public:
    PlayersManager* playerManagerInst = nullptr;
    OccultGateManager* occultGateManagerInst = nullptr;
    UI::GameUiManager* gameUiManagerInst = nullptr;
    IScoreUploadClient* scoreUploadClient = nullptr;  // absent until the web client exists
    IMatchDialogs* dialogs = nullptr;
    IBotLearning* botBehaviour = nullptr;
    std::function<void()> leaveRoom;
    std::string localPlayerName;  // the local player's room nickname

    // The scene whose end this completes; its delay ends in the upload.
    void SetGameScene(Scene::GameScene* scene);
    Scene::GameScene* GameScene() const { return _gameScene; }

    void EndGame(std::function<void()> preUploadScoreCallback, float delayBeforeUploadScore);
    void CallScoreUploadAPI();
    void OnScoreUploadAPICalled(const ScoreUploadResult& result);
    void OnScoreUploadAPIFailed(const ScoreUploadResult& failure);

    // How often the end actually ran (0 or 1) and what was last uploaded.
    int EndCount() const { return _endCount; }
    int UploadAttempts() const { return _uploadAttempts; }
    const std::optional<ScoreUploadRequest>& LastUploadRequest() const { return _lastRequest; }

  private:
    void OnEndDelayPassed();
    // The result the service accepted goes to the players manager's analytics.
    void ReportMatchResult();

    Scene::GameScene* _gameScene = nullptr;
    int _endCount = 0;
    int _uploadAttempts = 0;
    std::optional<ScoreUploadRequest> _lastRequest;
};

}  // namespace Corvane::Gameplay
