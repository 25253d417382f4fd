#pragma once
// The results screen's panel of the medals a match earned.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Corvane::Menu {

class EndGameMedalUI : public Engine::Component {
  public:
    Engine::Ref<Engine::Text> medalEarnedText;

    void InitMedalUI(int medalEarned);
    int medalsShown() const { return _shown; }

  private:
    int _shown = 0;
};

}  // namespace Corvane::Menu
