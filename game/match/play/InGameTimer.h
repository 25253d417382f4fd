#pragma once
// The match clock: counts the match length down on the shared network clock, one physics step
// at a time, and announces the time's end to both phones. When the app comes back after losing
// the focus the clock catches up with real time, since physics steps do not run meanwhile.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/match/board/INetworkTime.h"
#include "game/match/play/IMatchMessageSender.h"
#include "game/match/play/MatchMessageRouter.h"

namespace Corvane::Gameplay {
class MatchEndSequence;
class PlayersManager;
}  // namespace Corvane::Gameplay

namespace Corvane::Gameplay::UI {

class GameUiManager;

class InGameTimer : public Engine::Component {
  public:
    float inGameTimeInSec = 180.0f;
    Engine::Text* inGameTimerTxt = nullptr;
    std::string inGameTimerValue;  // what the clock text shows
    PlayersManager* playerManagerInst = nullptr;
    MatchEndSequence* gameSceneInst = nullptr;
    Engine::GameObject* timesUpObj = nullptr;  // not used
    Engine::GameObject* clockDisplay = nullptr;
    GameUiManager* gameUiManager = nullptr;
    IMatchMessageSender* messageSender = nullptr;
    INetworkTime* networkTime = &LocalNetworkTime::Default();

    void StartTimer();
    void StopTimer();
    void EndGameOnTimerEnd();
    void PreUploadScoreCallback();
    void RegisterMessageHandlers(MatchMessageRouter& router);

    void OnApplicationFocus(bool focused) override;
    // Also a development aid bound to a key.
    void MarkUnfocused() { unfocused = true; }

    float TimeLeft() const { return timeLeft; }
    bool IsRunning() const { return timerCo.IsRunning(); }
    static std::string FormatClock(float secondsLeft);

  private:
    struct ClockFace {
        int minutes = -1;
        int seconds = -1;
        bool operator==(const ClockFace&) const = default;
    };
    static ClockFace FaceOf(float secondsLeft);
    static std::string FormatFace(ClockFace face);

    Engine::Coroutine IeTimerCountdown();
    void TimerTextUpdate();

    Engine::CoroutineHandle timerCo;
    float timeLeft = 0.0f;
    bool unfocused = false;
    ClockFace _shownFace;  // what inGameTimerValue was formatted from
};

}  // namespace Corvane::Gameplay::UI
