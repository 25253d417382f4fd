/*
 * Counts time while the overlay has a panel open and, each time the interval is full, sends a
 * screen tap to the middle of that panel's button.
 */
#include "game/tutorial/TutorialPanelAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/ui/Popup.h"

namespace Corvane::Core {

bool TutorialPanelAutopilot::TapCentre(Engine::GameObject& object) {
    auto* rect = object.GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    // True means that the tap was sent, not that this object received it.
    Engine::EventSystem::Current().Tap(canvas->CanvasToScreen(rect->GetCanvasRect().center()));
    return true;
}

void TutorialPanelAutopilot::Update() {
    S_TutorialPlugin* overlay = S_TutorialPlugin::Instance();
    Popup* panel = overlay ? overlay->OpenPanel() : nullptr;
    // Resetting here gives the next panel a full interval before its first tap.
    if (!panel || panel->isClosing()) {
        _waited = 0.0f;
        return;
    }
    _waited += Engine::Time::deltaTime();
    if (_waited < tapInterval) return;
    // Cleared before the button is looked up, so a missing button is tried again after a whole
    // interval and not on the next frame.
    _waited = 0.0f;
    Engine::Transform* button = panel->transform().Find("Window");
    if (button) button = button->Find(ButtonName);
    if (button && TapCentre(button->gameObject())) ++taps;
}

}  // namespace Corvane::Core
