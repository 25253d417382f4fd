/*
 * Ties a button's click to one phase change: Start subscribes to the AnimatedButton if there is
 * one, else to the plain button, and OnDestroy takes the same subscription back.
 */
#include "game/tutorial/S_TutorialPluginButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Core {

void S_TutorialPluginButton::Start() {
    if (!S_TutorialPlugin::Instance()) {
        SetEnabled(false);
        return;
    }
    Engine::Ref<S_TutorialPluginButton> self(this);
    auto listener = [self] {
        if (self) self->OnPressed();
    };
    if (auto* animated = GetComponent<AnimatedButton>()) {
        _animated = true;
        _token = animated->onClick().Add(listener);
    } else if (auto* button = GetComponent<Engine::Button>()) {
        _token = button->onClick().Add(listener);
    }
}

void S_TutorialPluginButton::OnDestroy() {
    // A negative token means Start never subscribed, for example because no overlay existed.
    if (_token < 0) return;
    if (_animated) {
        if (auto* animated = GetComponent<AnimatedButton>()) animated->onClick().Remove(_token);
    } else if (auto* button = GetComponent<Engine::Button>()) {
        button->onClick().Remove(_token);
    }
}

void S_TutorialPluginButton::OnPressed() {
    // The listener stays attached while this component is switched off, so the press itself has to
    // check.
    if (!enabled()) return;
    S_TutorialPlugin* overlay = S_TutorialPlugin::Instance();
    if (overlay && overlay->CurrentLocalPhase() == phaseToEnable)
        overlay->ChangeTutorialLocalPhase(phaseEnable);
}

}  // namespace Corvane::Core
