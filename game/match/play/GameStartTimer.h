#pragma once
// The big countdown before the waves start. It counts on its own copy of the network clock,
// advanced by the physics step exactly like the spawner's wait, so the last digit goes away in
// the step the first wave comes.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"

namespace Corvane::Gameplay::UI {

class GameStartTimer : public Engine::Component {
  public:
    // A network-clock difference this large is read as the clock having wrapped around.
    static constexpr double WrapDifference = 429496.71875;

    Engine::GameObject* timerDisplay = nullptr;  // the digits; shown while counting
    Engine::Animator* textAnimator = nullptr;
    Engine::Text* timerText = nullptr;
    std::string timerTextValue;
    int enlargePlays = 0;  // times the text's "Enlarge" state was played from its start

    void StartTimer(double spawnStartTime, double photonTime,
                    std::function<void()> OnComplete = nullptr);

    int CurrentValue() const { return _currTimerValue; }
    bool IsCounting() const { return _countdown.IsRunning(); }

  private:
    Engine::Coroutine IeCountdown(std::function<void()> onComplete);
    void SetDisplayShown(bool shown);

    int _currTimerValue = 0;
    double _startTime = 0.0;
    double _currPhotonTime = 0.0;
    Engine::CoroutineHandle _countdown;
};

}  // namespace Corvane::Gameplay::UI
