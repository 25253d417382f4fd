/*
 * Turns a left click into one delayed click event. OnPointerClick filters the input and sets the
 * block, then Press starts the feedback. Two coroutines then run side by side, one lifting the
 * block and one raising the event.
 */
#include "game/ui/AnimatedButton.h"

#include "engine/core/GameObject.h"
#include "game/ui/S_AudioManager.h"
#include "game/ui/UiActionLog.h"

namespace Corvane::Core {

void AnimatedButton::Start() {
    _animator = GetComponent<Engine::Animator>();
    BuildClickLogText();
}

// A button "Play" under "Menu" gives "BtnClick - Menu:Play"; without a parent it gives "BtnClick -
// Play".
void AnimatedButton::BuildClickLogText() {
    _clickLogText = "BtnClick - ";
    if (Engine::GameObject* parent = gameObject().parent()) _clickLogText += parent->name() + ":";
    _clickLogText += gameObject().name();
}

// Clears a block left from before the button was disabled, whether or not IeUnblockAfter reached
// its end.
void AnimatedButton::OnEnable() {
    _blockInput = false;
}

void AnimatedButton::OnPointerClick(Engine::PointerEventData& eventData) {
    if (eventData.button != Engine::PointerButton::Left || !interactable || _blockInput) return;
    _blockInput = true;
    Press();
    StartCoroutine(IeUnblockAfter(blockInputDelay));
}

Engine::Coroutine AnimatedButton::IeUnblockAfter(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    _blockInput = false;
}

// Code may call this directly, which bypasses the interactable and block checks of OnPointerClick.
void AnimatedButton::Press() {
    if (!isActiveAndEnabled()) return;
    // Buttons built without the trigger (plain test rigs) still click, silently.
    if (_animator && _animator->controller() && _animator->controller()->FindParameter(Pressed))
        _animator->SetTrigger(Pressed);
    S_AudioManager::PlaySound(Sfx::Button_Press);
    StartCoroutine(IeRaiseClick());
}

Engine::Coroutine AnimatedButton::IeRaiseClick() {
    co_await Engine::WaitForSeconds{ClickDelay};
    // Still empty when Press ran before Start built the text.
    if (_clickLogText.empty()) BuildClickLogText();
    UiActionLog::LogAction(_clickLogText);
    _onClick.Invoke();
}

}  // namespace Corvane::Core
