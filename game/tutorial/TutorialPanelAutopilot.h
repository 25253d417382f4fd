#pragma once
// Someone reading the tutorial's panels for a run nobody watches (headless first runs, the
// screenshots): while a panel is open it taps the panel's button through the event system,
// every tapInterval seconds, as a player would, so a tap while the text still types only shows
// it whole and a later tap closes the panel. Kept across scene loads.

#include "engine/core/Component.h"

namespace Corvane::Core {

class TutorialPanelAutopilot : public Engine::Component {
  public:
    static constexpr const char* ButtonName = "NextButton";
    float tapInterval = 1.0f;
    int taps = 0;

    void Update() override;

    // Taps the centre of a UI object through the event system; false when it has no place on
    // a canvas.
    static bool TapCentre(Engine::GameObject& object);

  private:
    float _waited = 0.0f;
};

}  // namespace Corvane::Core
