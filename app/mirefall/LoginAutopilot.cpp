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

Engine::GameObject* LoginAutopilot::FindButton(Engine::GameObject& root, const std::string& what) {
    const char* name = what == "leaderboard" ? "LeaderboardButton"
                       : what == "news"      ? "TV"
                       : what == "settings"  ? "SettingsButton"
                                             : "";
    for (auto* button : root.GetComponentsInChildren<Corvane::Core::AnimatedButton>())
        if (button->gameObject().name() == name) return &button->gameObject();
    return nullptr;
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
        if (menu == _playPressedIn.get() || !menu->currentPopups().empty()) return;
        Engine::GameObject* target = nullptr;
        if (menuAction == "play" && _plays < matchesToPlay && menu->playButton)
            target = &menu->playButton->gameObject();
        else if (_plays == 0 && menuAction != "play" && menuAction != "none")
            target = FindButton(menu->gameObject(), menuAction);
        if (target && Settled(target) && Tap(*target)) {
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
