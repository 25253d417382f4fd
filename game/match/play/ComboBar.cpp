/*
 * Shows the state of a combo that its caller tracks. A start or increment restarts the count-up
 * coroutine, which plays the enlarge animation and sound and writes the new number partway
 * through, while the end empties the bar and resets the text. One handle, _countUp, is shared by
 * these calls, and the old count-up is stopped before a new one begins so that it cannot write its
 * older number later.
 */
#include "game/match/play/ComboBar.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/match/play/GameUiManager.h"

namespace Corvane::Gameplay::UI {

void ComboBar::SetFillBar(float amount) {
    fillAmount = amount;
    if (fillBarImage) fillBarImage->SetFillAmount(amount);
}

void ComboBar::SetText(std::string text) {
    comboTextValue = std::move(text);
    if (comboText) comboText->SetText(comboTextValue);
}

void ComboBar::OnComboStarted() {
    SetFillBar(1.0f);
    if (_countUp.valid()) {
        SetText("0");
        StopCoroutine(_countUp);
    }
    StartCountUp(1);
}

void ComboBar::OnComboIncremented(uint8_t currentIncrement) {
    // Once the first combo has counted up a handle always exists, so every step pops up.
    if (_countUp.valid()) {
        if (gameUiManager)
            gameUiManager->ShowPopUpText("Combo x" + std::to_string(currentIncrement), 70);
        // Shows the previous count until the animation reaches its enlarged point: at increment 3
        // the text reads 2, then 3.
        SetText(std::to_string(currentIncrement - 1));
        StopCoroutine(_countUp);
    }
    StartCountUp(currentIncrement);
}

void ComboBar::OnComboEnded() {
    SetFillBar(0.0f);
    SetText("0");
    // A count-up still on its way would show the finished combo's count again.
    if (_countUp.IsRunning()) StopCoroutine(_countUp);
}

// Null means no sound. The default case serves 6 and above, but also 0 and below.
const char* ComboBar::ComboSfx(int count) {
    switch (count) {
        case 1:
            return nullptr;
        case 2:
            return "Combo_2";
        case 3:
            return "Combo_3";
        case 4:
            return "Combo_4";
        case 5:
            return "Combo_5";
        default:
            return "Combo_6";
    }
}

void ComboBar::StartCountUp(int target) {
    _countUp = StartCoroutine(IeComboCountUp(target));
}

Engine::Coroutine ComboBar::IeComboCountUp(int target) {
    // With the default values the wait is 0.5 * 0.65 = 0.325 seconds and the animator speed
    // becomes 1 / 0.5 = 2. A duration of 0 leaves the speed alone and sets the number without
    // waiting.
    float t = comboTextEnlargeDuration * comboTextMaxEnlargeAnimPoint;
    if (comboTextEnlargeDuration > 0.0f &&
        std::fabs(comboTextAnimatorSpeed - 1.0f / comboTextEnlargeDuration) > 0.001f)
        comboTextAnimatorSpeed = 1.0f / comboTextEnlargeDuration;
    ++enlargePlays;
    if (comboTextAnimator) {
        comboTextAnimator->SetSpeed(comboTextAnimatorSpeed);
        comboTextAnimator->Play("Enlarge", 0.0f);
    }
    if (const char* sfx = ComboSfx(target); sfx && playSfx) playSfx(sfx);
    // The new count appears at the enlarged point of the animation.
    while (t > 0.0f) {
        co_await Engine::NextFrame{};
        t -= Engine::Time::deltaTime();
    }
    SetText(std::to_string(target));
}

}  // namespace Corvane::Gameplay::UI
