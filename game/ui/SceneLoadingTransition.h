#pragma once
// The full-screen loading screen between scenes. It survives the scene change it covers and
// stays up for at least minShowDuration seconds: it plays its start animation, loads the
// scene while its bar shows the progress, and once the new scene is in (or StopLoading is
// asked) waits out the minimum time, plays its end animation and removes itself. IsActive is
// true while any loading screen exists, so a freshly loaded match can wait for it.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvane::Core {

class SceneLoadingTransition : public Engine::Component {
  public:
    using Callback = std::function<void()>;

    static constexpr const char* StartState = "LoadingTransitionStart";
    static constexpr const char* EndState = "LoadingTransitionEnd";
    // Scene loads report 0.9 once everything but the activation is done.
    static constexpr float LoadedProgress = 0.9f;

    Engine::Ref<Engine::RectTransform> loadingFillRectTransform;
    float loadingFillStartWidth = 0.0f;
    float loadingFillEndWidth = 600.0f;
    Engine::Ref<Engine::Text> tipsText;
    float minShowDuration = 4.0f;
    Engine::Ref<Engine::Animator> loadingAnimator;

    static bool IsActive();

    void StartLoading(const std::string& sceneToLoad, Callback onStartLoadingComplete = {},
                      Callback onEndLoadingComplete = {});
    void StopLoading(Callback onStopLoadingComplete = {});
    void LoadingFill(float value);

    void Awake() override;
    void OnDestroy() override;

    bool isStopping() const { return _stopLoading.IsRunning(); }
    bool minimumTimeRunning() const { return _minTimer.IsRunning(); }

  private:
    Engine::Coroutine IeLoading();
    Engine::Coroutine IeMinimumTime();
    Engine::Coroutine IeStopLoading();
    void RunStop();
    float CurrentStateSeconds() const;

    Engine::CoroutineHandle _loadingSequence;
    Engine::CoroutineHandle _minTimer;
    Engine::CoroutineHandle _stopLoading;
    std::string _sceneToLoad;
    Callback _onStartedLoadingCallback;
    Callback _onEndLoadingComplete;
    int _sceneLoadedToken = 0;
    bool _counted = false;
};

}  // namespace Corvane::Core
