/*
 * Shows the whole seconds left until a start time, then hides the display and runs a callback.
 * StartTimer settles both clock values once; the coroutine then advances the current one by the
 * fixed step and does not ask the network clock again.
 */
#include "game/match/play/GameStartTimer.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Corvane::Gameplay::UI {

void GameStartTimer::StartTimer(double spawnStartTime, double photonTime,
                                std::function<void()> OnComplete) {
    _startTime = spawnStartTime;
    _currPhotonTime = photonTime;
    // At a gap of WrapDifference or more the smaller value is replaced by the sum of both. With
    // the clock at 429500 and a start of 3, the start becomes 429503 and three seconds are
    // counted.
    if (spawnStartTime - photonTime >= WrapDifference) {
        _currPhotonTime = spawnStartTime + photonTime;
    } else if (photonTime - spawnStartTime >= WrapDifference) {
        _startTime = spawnStartTime + photonTime;
    }
    // Two countdowns must not run together, as both would advance _currPhotonTime.
    if (_countdown.IsRunning()) StopCoroutine(_countdown);
    SetDisplayShown(true);
    _countdown = StartCoroutine(IeCountdown(std::move(OnComplete)));
}

Engine::Coroutine GameStartTimer::IeCountdown(std::function<void()> onComplete) {
    while (_currPhotonTime < _startTime) {
        // Rounding up keeps the digit at 1 or more inside the loop: 2.3 seconds left shows 3, 0.02
        // shows 1.
        int value = static_cast<int>(std::ceil(_startTime - _currPhotonTime));
        if (_currTimerValue == 0 || _currTimerValue != value) {
            _currTimerValue = value;
            timerTextValue = std::to_string(value);
            if (timerText) timerText->SetText(timerTextValue);
            ++enlargePlays;
            if (textAnimator) textAnimator->Play("Enlarge", 0.0f);
        }
        co_await Engine::WaitForFixedUpdate{};
        _currPhotonTime += Engine::Time::fixedDeltaTime();
    }
    SetDisplayShown(false);
    if (onComplete) onComplete();
}

void GameStartTimer::SetDisplayShown(bool shown) {
    if (timerDisplay && timerDisplay->activeSelf() != shown) timerDisplay->SetActive(shown);
}

}  // namespace Corvane::Gameplay::UI
