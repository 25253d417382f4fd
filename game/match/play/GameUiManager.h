#pragma once
// The match screen's coordinator for what the play rules show: it chains the start countdown
// into the match clock, opens the results at the end, and takes the camera shakes, damage
// flashes and pop-up texts. Those are kept as plain values (and an optional hook for the
// results) so the renderer, and tests, can read them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/match/play/ScoreUploadResult.h"

namespace Corvane::Gameplay::UI {

class GameStartTimer;
class InGameTimer;

struct PopUpText {
    std::string text;  // a localisation term or a formatted text
    int size = 0;
};

struct EndGamePopUpData {
    std::string localPlayerName;
    std::string opponentName;
    int localPlayerHp = 0;
    int opponentPlayerHp = 0;
    int opponentStars = 0;
    int localStars = 0;
    ScoreUploadResult resultData;
};

class GameUiManager : public Engine::Component {
  public:
    GameStartTimer* gameStartTimer = nullptr;
    InGameTimer* inGameTimer = nullptr;
    std::function<void(const EndGamePopUpData&)> onEndGamePopUp;

    void StartCountdownTimer(double startTime, double currentPhotonTime);
    void OnEndGameStartTimer();
    void ShowEndGamePopUp(const std::string& localPlayerName, const std::string& opponentName,
                          int localPlayerHp, int opponentPlayerHp,
                          const ScoreUploadResult& resultData);

    void ShakeCamera() { ++cameraShakes; }
    void PlayDamageIndicator(bool localPlayer) {
        ++(localPlayer ? localDamageIndicatorPlays : opponentDamageIndicatorPlays);
    }
    void ShowPopUpText(const std::string& text, int size) { popUpTexts.push_back({text, size}); }

    int cameraShakes = 0;
    int localDamageIndicatorPlays = 0;
    int opponentDamageIndicatorPlays = 0;
    std::vector<PopUpText> popUpTexts;
    std::optional<EndGamePopUpData> endGamePopUp;
};

}  // namespace Corvane::Gameplay::UI
