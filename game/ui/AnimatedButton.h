#pragma once
// The game's button: a tap (primary button, while interactable and not blocked) plays the
// "Pressed" animation and the button sound at once, and 0.1 s later logs the click and raises
// onClick. Further taps are ignored for blockInputDelay seconds, so a double tap acts once;
// disabling the button ends the block.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventHandlers.h"

namespace Corvane::Core {

class AnimatedButton : public Engine::Component, public Engine::IPointerClickHandler {
  public:
    static constexpr float ClickDelay = 0.1f;
    static constexpr const char* Pressed = "Pressed";

    bool interactable = true;
    float blockInputDelay = 0.5f;

    Engine::Event<>& onClick() { return _onClick; }
    void SetOnClick(Engine::Event<> event) { _onClick = std::move(event); }

    void Start() override;
    void OnEnable() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void Press();

    bool blockInput() const { return _blockInput; }
    const std::string& clickLogText() const { return _clickLogText; }

  private:
    Engine::Coroutine IeUnblockAfter(float seconds);
    Engine::Coroutine IeRaiseClick();
    void BuildClickLogText();

    Engine::Event<> _onClick;
    Engine::Ref<Engine::Animator> _animator;
    bool _blockInput = false;
    std::string _clickLogText;
};

}  // namespace Corvane::Core
