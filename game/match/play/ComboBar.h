#pragma once
// The local player's combo display: the meter's fill, the count that pops up at the enlarged
// point of its animation, the combo sounds and the "Combo x{n}" pop-up. What it shows is kept
// as plain values for the renderer; sounds and pop-ups go through hooks when set.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Corvane::Gameplay::UI {

class GameUiManager;

class ComboBar : public Engine::Component {
  public:
    static constexpr float ComboTextMaxEnlargeAnimPoint = 0.75f;  // not used

    // Widgets, when the scene has them; the values below are what they show.
    Engine::Image* fillBarImage = nullptr;
    Engine::Text* comboText = nullptr;
    Engine::Animator* comboTextAnimator = nullptr;
    float fillAmount = 0.0f;
    std::string comboTextValue = "0";
    float comboTextAnimatorSpeed = 1.0f;
    int enlargePlays = 0;  // times the text's "Enlarge" state was played from its start
    float comboTextEnlargeDuration = 0.5f;
    float comboTextMaxEnlargeAnimPoint = 0.65f;
    GameUiManager* gameUiManager = nullptr;  // pop-up texts
    std::function<void(const std::string& sfx)> playSfx;

    void OnComboStarted();
    void OnComboIncremented(uint8_t currentIncrement);
    void OnComboEnded();
    void SetFillBar(float amount);

    static const char* ComboSfx(int count);

  private:
    void StartCountUp(int target);
    void SetText(std::string text);
    Engine::Coroutine IeComboCountUp(int target);

    Engine::CoroutineHandle _countUp;
};

}  // namespace Corvane::Gameplay::UI
