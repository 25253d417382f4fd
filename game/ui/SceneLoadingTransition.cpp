/*
 * Covers a scene change with a screen that survives it. IeLoading plays the start state, runs the
 * started callback and then loads the scene while moving the fill bar. Ending is a separate
 * coroutine, started by the scene-loaded listener, by StopLoading or by a failed lookup; it waits
 * out the minimum time, plays the end state, runs any pending end callback and destroys the
 * object.
 */
#include "game/ui/SceneLoadingTransition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/core/SceneManager.h"

namespace Corvane::Core {

namespace {
// A count rather than a flag, because two transitions can overlap.
Engine::RuntimeLocal<int> g_liveTransitions;
}

bool SceneLoadingTransition::IsActive() {
    return g_liveTransitions.Get() > 0;
}

void SceneLoadingTransition::Awake() {
    Engine::DontDestroyOnLoad(&gameObject());
    ++g_liveTransitions.Get();
    _counted = true;
    _sceneLoadedToken = Engine::SceneManager::AddSceneLoadedListener([this](Engine::Scene&) {
        _onEndLoadingComplete = {};
        RunStop();
    });
}

void SceneLoadingTransition::OnDestroy() {
    // _counted ensures that a transition lowers the count at most once, and only if it raised it.
    if (_counted && g_liveTransitions.Get() > 0) --g_liveTransitions.Get();
    _counted = false;
    // The listener captures this, so it must not outlive the object.
    if (_sceneLoadedToken) Engine::SceneManager::RemoveSceneLoadedListener(_sceneLoadedToken);
    _sceneLoadedToken = 0;
}

float SceneLoadingTransition::CurrentStateSeconds() const {
    // Without an animator the waits last no time and the sequence carries on.
    return loadingAnimator ? loadingAnimator->CurrentStateDuration() : 0.0f;
}

void SceneLoadingTransition::StartLoading(const std::string& sceneToLoad,
                                          Callback onStartLoadingComplete,
                                          Callback onEndLoadingComplete) {
    _sceneToLoad = sceneToLoad;
    _onStartedLoadingCallback = std::move(onStartLoadingComplete);
    _onEndLoadingComplete = std::move(onEndLoadingComplete);
    // A new request replaces the running sequence, so two don't drive the bar at once.
    if (_loadingSequence.IsRunning()) StopCoroutine(_loadingSequence);
    _loadingSequence = StartCoroutine(IeLoading());
}

Engine::Coroutine SceneLoadingTransition::IeLoading() {
    if (loadingAnimator) loadingAnimator->Play(StartState);
    if (_minTimer.IsRunning()) StopCoroutine(_minTimer);
    // Runs alongside the start animation, which therefore counts towards the minimum time.
    _minTimer = StartCoroutine(IeMinimumTime());
    // Read after Play, so that the wait matches the start state.
    co_await Engine::WaitForSeconds{CurrentStateSeconds()};
    if (_onStartedLoadingCallback) _onStartedLoadingCallback();

    if (!Engine::SceneManager::IsRegistered(_sceneToLoad)) {
        // Nothing will ever load: take the screen down rather than cover the game for good.
        Engine::Log::Error("SceneLoadingTransition: no scene \"" + _sceneToLoad + "\" to load");
        RunStop();
        co_return;
    }
    auto op = Engine::SceneManager::LoadSceneAsync(_sceneToLoad);
    LoadingFill(0.0f);
    while (!op->isDone) {
        // Progress is scaled so that LoadedProgress already shows as a full bar.
        LoadingFill(Engine::Mathf::Clamp01(op->progress / LoadedProgress));
        co_await Engine::NextFrame{};
    }
    // The loop ends without drawing the final value, so the bar is filled here.
    LoadingFill(1.0f);
}

Engine::Coroutine SceneLoadingTransition::IeMinimumTime() {
    co_await Engine::WaitForSeconds{minShowDuration};
}

void SceneLoadingTransition::StopLoading(Callback onStopLoadingComplete) {
    _onEndLoadingComplete = std::move(onStopLoadingComplete);
    RunStop();
}

void SceneLoadingTransition::RunStop() {
    // Several triggers can ask for the end; restarting keeps a single ending coroutine.
    if (_stopLoading.IsRunning()) StopCoroutine(_stopLoading);
    _stopLoading = StartCoroutine(IeStopLoading());
}

Engine::Coroutine SceneLoadingTransition::IeStopLoading() {
    // If the minimum is 2 s and the end is requested after 1.5 s, this holds the screen for
    // another 0.5 s.
    while (_minTimer.IsRunning())
        co_await Engine::NextFrame{};
    if (loadingAnimator) loadingAnimator->Play(EndState);
    co_await Engine::WaitForSeconds{CurrentStateSeconds()};
    if (_onEndLoadingComplete) {
        // Emptied before the call, so a callback set during it isn't wiped afterwards.
        Callback done = std::move(_onEndLoadingComplete);
        _onEndLoadingComplete = {};
        done();
    }
    Engine::Destroy(&gameObject());
}

void SceneLoadingTransition::LoadingFill(float value) {
    if (!loadingFillRectTransform) return;
    float v = Engine::Mathf::Clamp01(value);
    // With widths from 20 to 220, a value of 0.5 gives 120.
    loadingFillRectTransform->SetSizeWithCurrentAnchors(
        Engine::RectAxis::Horizontal,
        loadingFillStartWidth + v * (loadingFillEndWidth - loadingFillStartWidth));
}

}  // namespace Corvane::Core
