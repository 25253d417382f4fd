/*
 * Shows and hides one shared loading overlay. The static setters forward to the registered panel,
 * where two coroutines cooperate: one measures the minimum showing time and the other waits for it
 * before hiding the overlay.
 */
#include "game/ui/LoadingPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeLocal.h"

namespace Corvane::Core {

namespace {
Engine::RuntimeLocal<Engine::Ref<LoadingPanel>> g_instance;
}

LoadingPanel* LoadingPanel::instance() {
    return g_instance.Get().get();
}

void LoadingPanel::Awake() {
    auto& live = g_instance.Get();
    // A second panel destroys its own object and leaves the registered one in place.
    if (live && live.get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    live = this;
    if (loadingPanelObject) loadingPanelObject->SetActive(false);
    Engine::DontDestroyOnLoad(&gameObject());
}

void LoadingPanel::OnDestroy() {
    auto& live = g_instance.Get();
    // Only the registered panel clears the slot, so destroying a duplicate does not unregister the
    // live one.
    if (live.get() == this) live.reset();
}

void LoadingPanel::Loading(bool value) {
    LoadingPanel* self = instance();
    if (!self) return;
    Engine::Log::Debug(std::string("%%Set active loading panel = ") + (value ? "True" : "False"));
    if (value)
        self->Show();
    else
        self->BeginClose();
}

void LoadingPanel::SetActiveRaycastBlocker(bool value) {
    LoadingPanel* self = instance();
    if (self && self->raycastBlocker) self->raycastBlocker->SetActive(value);
}

void LoadingPanel::Show() {
    if (loadingPanelObject) loadingPanelObject->SetActive(true);
    // A pending close must be stopped here, or it would hide the overlay during the new request.
    if (_closing.IsRunning()) StopCoroutine(_closing);
    _closing = {};
    if (_minTimer.IsRunning()) StopCoroutine(_minTimer);
    _minTimer = StartCoroutine(IeMinimumTime());
}

void LoadingPanel::BeginClose() {
    if (_closing.IsRunning()) StopCoroutine(_closing);
    _closing = StartCoroutine(IeClose());
}

// Does nothing but wait; IeClose uses its running state as the timer.
Engine::Coroutine LoadingPanel::IeMinimumTime() {
    co_await Engine::WaitForSeconds{minShowDuration};
}

// With 0.5 s, a close asked for 0.2 s after showing waits about 0.3 s more; one asked for after
// 0.8 s has nothing to wait for.
Engine::Coroutine LoadingPanel::IeClose() {
    while (_minTimer.IsRunning())
        co_await Engine::NextFrame{};
    if (loadingPanelObject) loadingPanelObject->SetActive(false);
}

}  // namespace Corvane::Core
