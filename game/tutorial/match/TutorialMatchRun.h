#pragma once
// Plays the first-run match without a window on the virtual clock, through the real frame
// loop: the tutorial room is stored, someone reads and closes the two panels, the autoplayer
// draws, and the report tells how the match went, when the countdown began and which phase
// the overlay stored for the menu.

#include <string>

#include "game/match/assembly/MatchObserver.h"
#include "game/match/assembly/MatchOptions.h"

namespace Corvane::Gameplay {

struct TutorialMatchReport {
    MatchReport match;
    double panelsClosedAt = -1.0;  // game seconds from the scene's start
    double ongoingAt = -1.0;       // the match began
    int storedPhase = 0;           // the stored "Tutorial" afterwards
    int botShots = 0;

    std::string ToJson() const;
};

class TutorialMatchRun {
  public:
    // Makes its own runtime; the stored settings in use are written (run it on temporary ones).
    static TutorialMatchReport Play(const MatchOptions& options);
};

}  // namespace Corvane::Gameplay
