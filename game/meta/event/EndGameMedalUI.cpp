/*
 * Writes a match's medal count to its label and keeps the number for medalsShown.
 */
#include "game/meta/event/EndGameMedalUI.h"

#include <string>

#include "game/meta/MetaUi.h"

namespace Corvane::Menu {

void EndGameMedalUI::InitMedalUI(int medalEarned) {
    _shown = medalEarned;
    MetaUi::SetText(medalEarnedText, std::to_string(medalEarned));
}

}  // namespace Corvane::Menu
