#pragma once
// The overlay that covers the screen while backend requests run; one for the whole run.
// Loading(true) shows it and restarts its minimum showing time; Loading(false) hides it once
// that time is over, so a quick request does not flash it. It is an on/off switch, not a
// count. Without a live panel both setters do nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Corvane::Core {

class LoadingPanel : public Engine::Component {
  public:
    Engine::Ref<Engine::GameObject> loadingPanelObject;
    Engine::Ref<Engine::GameObject> raycastBlocker;
    Engine::Ref<Engine::GameObject> animatedLoadingImage;
    float minShowDuration = 0.5f;

    static LoadingPanel* instance();
    static void Loading(bool value);
    static void SetActiveRaycastBlocker(bool value);

    void Awake() override;
    void OnDestroy() override;

    bool IsPanelShown() const { return loadingPanelObject && loadingPanelObject->activeSelf(); }

  private:
    void Show();
    void BeginClose();
    Engine::Coroutine IeMinimumTime();
    Engine::Coroutine IeClose();

    Engine::CoroutineHandle _minTimer;
    Engine::CoroutineHandle _closing;
};

}  // namespace Corvane::Core
