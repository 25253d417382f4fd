#pragma once
// The single end of a match, whatever ends it (a broken barrier, the clock, the opponent
// leaving): it stops the board once, waits the given delay, uploads the result and opens the
// results screen. A failed upload is offered again through the message box; without a
// web-service client the upload fails at once on that same road.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/match/play/IBotLearning.h"
#include "game/match/play/IMatchDialogs.h"
#include "game/match/play/IMatchSession.h"
#include "game/match/play/IScoreUploadClient.h"

namespace Corvane::Gameplay {

class PlayersManager;
class OccultGateManager;
namespace UI {
class GameUiManager;
}

class MatchEndSequence : public Engine::Component {
  public:
    IMatchSession* session = nullptr;
    PlayersManager* playerManagerInst = nullptr;
    OccultGateManager* occultGateManagerInst = nullptr;
    UI::GameUiManager* gameUiManagerInst = nullptr;
    IScoreUploadClient* scoreUploadClient = nullptr;  // absent until the web client exists
    IMatchDialogs* dialogs = nullptr;
    IBotLearning* botBehaviour = nullptr;
    std::function<void()> leaveRoom;
    std::string localPlayerName;  // the local player's room nickname

    void EndGame(std::function<void()> preUploadScoreCallback, float delayBeforeUploadScore);
    void CallScoreUploadAPI();
    void OnScoreUploadAPICalled(const ScoreUploadResult& result);
    void OnScoreUploadAPIFailed(const ScoreUploadResult& failure);

    // How often the end actually ran (0 or 1) and what was last uploaded.
    int EndCount() const { return _endCount; }
    int UploadAttempts() const { return _uploadAttempts; }
    const std::optional<ScoreUploadRequest>& LastUploadRequest() const { return _lastRequest; }

  private:
    Engine::Coroutine IeEndGame(float delayBeforeUploadScore);

    int _endCount = 0;
    int _uploadAttempts = 0;
    std::optional<ScoreUploadRequest> _lastRequest;
};

}  // namespace Corvane::Gameplay
