#pragma once
// Marks a control as the target of one tutorial phase: when the control starts (or is first
// switched off) it hands its rectangle, and the custom picture that shapes the hole if it has
// one, to the overlay, and asks for the hand pointer beside it when that phase begins.
// Without an overlay (tutorial finished or never started) it switches itself off.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/TutorialTypes.h"

namespace Corvane::Core {

class S_TutorialPluginChild : public Engine::Component {
  public:
    TutorialLocalPhaseTracker phaseToEnable = TutorialLocalPhaseTracker::TUTORIAL_END_POPUP;
    bool pointerShow = false;
    TutorialPointerAnim pointerAnimType = TutorialPointerAnim::CLICK;
    TutorialPointerPosition pointerObjectPosition = TutorialPointerPosition::MIDRIGHT;
    Engine::Ref<Engine::RectTransform> customImage;
    bool isInitialize = false;

    void Start() override;
    void OnDisable() override;

  private:
    void Register();
};

}  // namespace Corvane::Core
