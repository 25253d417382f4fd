#pragma once
// The standard animations of the UI framework's own objects (popups, the message box and its
// blocker, buttons, the loading screen, pop-up labels), as controllers shared by every copy.
// Their state names are the ones the framework plays; their lengths are the look's timing.

#include <memory>

#include "engine/ui/AnimatorController.h"

namespace Corvane::Core {

class UiAnimations {
  public:
    using ControllerPtr = std::shared_ptr<const Engine::AnimatorController>;

    static constexpr float PopupOpenSeconds = 0.25f;
    static constexpr float PopupCloseSeconds = 0.5f;
    static constexpr float BlockerFadeSeconds = 0.25f;
    static constexpr float TransitionStartSeconds = 0.5f;
    static constexpr float TransitionEndSeconds = 0.5f;
    static constexpr float TextSeconds = 1.0f;

    // "Open" (default), "Close": scale and fade of the window.
    static ControllerPtr Popup();
    // "FadeIn" (default), "FadeOut": the blocker's alpha.
    static ControllerPtr Blocker(float defaultAlpha);
    // "Idle" (default), "Press", entered on the trigger "Pressed".
    static ControllerPtr Button();
    // "Idle", "LoadingTransitionStart" (default), "LoadingTransitionEnd".
    static ControllerPtr LoadingTransition();
    // "Hidden" (default) and the three appearing states, each ending in "DeactivateObj".
    static ControllerPtr InGameText();
};

}  // namespace Corvane::Core
