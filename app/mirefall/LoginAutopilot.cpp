#include "app/mirefall/LoginAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/account/HomeScene.h"
#include "game/account/UpdateNamePopup.h"
#include "game/menu/MenuScene.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/Messager.h"

namespace Mirefall {

bool LoginAutopilot::Settled(const void* target) {
    double now = Engine::Time::timeAsDouble();
    if (target != _watching) {
        _watching = target;
        _since = now;
        return false;
    }
    return now - _since >= SettleSeconds;
}

bool LoginAutopilot::Tap(Engine::GameObject& object) {
    auto* rect = object.GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    const Engine::Vector2 point = canvas->CanvasToScreen(rect->GetCanvasRect().center());
    Engine::EventSystem& events = Engine::EventSystem::Current();
    // A person waits until the control can be reached; so does this.
    Engine::GameObject* top = events.RaycastTop(point);
    bool reachable = false;
    for (Engine::Transform* t = top ? &top->transform() : nullptr; t && !reachable; t = t->parent())
        reachable = &t->gameObject() == &object;
    if (!reachable) return false;
    events.Tap(point);
    ++_taps;
    _watching = nullptr;  // the next control waits for its own moment
    return true;
}

void LoginAutopilot::Update() {
    using Corvane::Core::Messager;
    if (Messager::IsShowing()) {
        Messager* box = Messager::instance();
        if (box->affirmativeButton && Settled(box->messageTitle.get()) && !box->IsClosing())
            Tap(box->affirmativeButton->gameObject());
        return;
    }
    if (auto* popup = Engine::FindObjectOfType<Corvane::SDK::UpdateNamePopup>()) {
        if (!popup->inputField || !Settled(popup)) return;
        if (!_typed) {
            if (!Tap(popup->inputField->gameObject())) return;
            Engine::EventSystem::Current().TextInput(playerName);
            _typed = true;
            return;
        }
        if (auto* confirm =
                popup->gameObject().GetComponentInChildren<Corvane::Core::AnimatedButton>())
            Tap(confirm->gameObject());
        return;
    }
    _typed = false;
    if (auto* menu = Engine::FindObjectOfType<Corvane::Menu::MenuScene>()) {
        if (menu != _playPressedIn.get() && _plays < matchesToPlay && menu->playButton &&
            menu->currentPopups().empty() && Settled(menu->playButton.get()) &&
            Tap(menu->playButton->gameObject())) {
            _playPressedIn = Engine::Ref<Corvane::Menu::MenuScene>(menu);
            ++_plays;
        }
        return;
    }
    auto* scene = Engine::FindObjectOfType<Corvane::SDK::HomeScene>();
    if (scene && scene != _guestPressedIn && scene->guestSignInButton &&
        scene->guestSignInButton->gameObject().activeInHierarchy() &&
        Settled(scene->guestSignInButton.get())) {
        if (Tap(scene->guestSignInButton->gameObject())) _guestPressedIn = scene;
    }
}

}  // namespace Mirefall
