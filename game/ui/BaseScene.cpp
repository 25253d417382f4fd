/*
 * Opens popups through a coroutine and closes them through a stack. IeOpenPopup loads the
 * template, instantiates it, links it to this scene and pushes it before waiting to report it
 * open. The close methods only ask the top popup to close; the entry itself is removed by
 * ClosePopup.
 */
#include "game/ui/BaseScene.h"

#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/PrefabRequest.h"

namespace Corvane::Core {

// The parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first wait.
Engine::Coroutine BaseScene::IeOpenPopup(std::string popupName, PopupCallback onOpened,
                                         PopupCallback onClosed, float openDelay) {
    Engine::Log::Info("Open async popup " + popupName);
    auto request = PrefabRequest::LoadAsync(popupName);
    while (!request->isDone())
        co_await Engine::NextFrame{};
    if (!request->asset()) {
        Engine::Log::Error("BaseScene: no popup template at \"" + popupName + "\"");
        co_return;
    }

    Engine::GameObject* parent = canvas ? &canvas->gameObject() : &gameObject();
    Engine::GameObject* made = Engine::Prefabs::Instantiate(request->asset(), parent);
    if (!made) co_return;
    Popup* popup = made->GetComponent<Popup>();
    if (!popup) {
        Engine::Log::Error("BaseScene: the template at \"" + popupName + "\" is not a popup");
        Engine::Destroy(made);
        co_return;
    }
    popup->parentScene = this;
    if (onClosed) {
        // The handler holds a Ref and tests it, so onClosed is skipped when the object no longer
        // exists.
        Engine::Ref<Engine::GameObject> object(made);
        popup->onClose.Add([object, onClosed] {
            if (object) onClosed(*object);
        });
    }
    // Pushed before the delay, so TopPopup and CloseCurrentPopup already reach this popup while
    // onOpened is still pending.
    _currentPopups.emplace_back(popup);
    Engine::Ref<Popup> alive(popup);

    if (openDelay > 0.0f)
        co_await Engine::WaitForSeconds{openDelay};
    else
        co_await Engine::NextFrame{};

    // A popup closed during the delay is gone; there is nothing left to tell about it.
    if (onOpened && alive && !alive->gameObject().destroyRequested()) onOpened(alive->gameObject());
}

// Null on an empty stack, which makes both close requests do nothing.
Popup* BaseScene::TopPopup() const {
    return _currentPopups.empty() ? nullptr : _currentPopups.back().get();
}

void BaseScene::CloseCurrentPopup() {
    if (Popup* top = TopPopup()) top->Close();
}

void BaseScene::CloseCurrentPopupWithoutAnim() {
    if (Popup* top = TopPopup()) top->InstantClose();
}

void BaseScene::ClosePopup() {
    if (!_currentPopups.empty()) _currentPopups.pop_back();
}

void BaseScene::OnSettingsButtonPressed() {
    OpenPopup(PopupPaths::SettingsPopup);
}

}  // namespace Corvane::Core
