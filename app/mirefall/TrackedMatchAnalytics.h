#pragma once
// The match's analytics moments sent on as the game's tracking events.

#include "game/match/play/IMatchAnalytics.h"

namespace Mirefall {

class TrackedMatchAnalytics : public Corvane::Gameplay::IMatchAnalytics {
  public:
    void GhostReachesEnd(int otherGhostBalance) override;
    void WinAgainstBot(int playerLifeRemaining) override;
    void LoseAgainstBot(int botLifeRemaining) override;
    void GameplayCompletion(bool win, int occultDestroy, int occultDestroyed) override;
};

}  // namespace Mirefall
