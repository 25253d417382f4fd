#pragma once
// The match moments the game reports to its analytics: a ghost breaking through to the local
// barrier, the end of a bot match won or lost, and the finished match as its results screen
// shows it. The game's tracking provides it; a match without one reports nothing.

namespace Corvane::Gameplay {

class IMatchAnalytics {
  public:
    virtual ~IMatchAnalytics() = default;
    // otherGhostBalance: the local side's untargeted ghosts still on the board.
    virtual void GhostReachesEnd(int otherGhostBalance) = 0;
    virtual void WinAgainstBot(int playerLifeRemaining) = 0;
    virtual void LoseAgainstBot(int botLifeRemaining) = 0;
    // The results screen's stars: those the local player won and those the opponent won.
    virtual void GameplayCompletion(bool win, int occultDestroy, int occultDestroyed) = 0;
};

}  // namespace Corvane::Gameplay
