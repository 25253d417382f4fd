#pragma once
// The match moments the game reports to its analytics: a ghost breaking through to the local
// barrier, and the end of a bot match won or lost. The game's tracking provides it; a match
// without one reports nothing.

namespace Corvane::Gameplay {

class IMatchAnalytics {
  public:
    virtual ~IMatchAnalytics() = default;
    // otherGhostBalance: the local side's untargeted ghosts still on the board.
    virtual void GhostReachesEnd(int otherGhostBalance) = 0;
    virtual void WinAgainstBot(int playerLifeRemaining) = 0;
    virtual void LoseAgainstBot(int botLifeRemaining) = 0;
};

}  // namespace Corvane::Gameplay
