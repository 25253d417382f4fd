#pragma once
// Moves the tutorial on when its button is pressed in the right phase: a press while the
// overlay is in phaseToEnable changes it to phaseEnable. Without an overlay it switches
// itself off.

#include "engine/core/Component.h"
#include "game/tutorial/TutorialTypes.h"

namespace Corvane::Core {

class S_TutorialPluginButton : public Engine::Component {
  public:
    TutorialLocalPhaseTracker phaseToEnable = TutorialLocalPhaseTracker::TUTORIAL_END_POPUP;
    TutorialLocalPhaseTracker phaseEnable = TutorialLocalPhaseTracker::TUTORIAL_END_POPUP;

    void Start() override;
    void OnDestroy() override;

  private:
    void OnPressed();

    int _token = -1;
    bool _animated = false;
};

}  // namespace Corvane::Core
