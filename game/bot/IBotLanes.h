#pragma once
// What the bot reads of the board: the opponent side's ghosts per lane. Ghosts a bullet is
// already flying at never count. The lane manager provides it in a match; tests fake it.

namespace Corvane::Gameplay {

class IBotLanes {
  public:
    virtual ~IBotLanes() = default;
    virtual int MaxLanes() const = 0;
    virtual int TotalNumberOfGhosts(bool fromLocalPlayer) const = 0;
    virtual bool HasGhostOnLane(int laneIndex, bool isLocalGhost) const = 0;
    // Movement progress (0 at the portal, 1 at the barrier) of the lane's leading untargeted
    // ghost of that side; negative when there is none.
    virtual float LeadingGhostProgress(int laneIndex, bool isLocalGhost) const = 0;
};

}  // namespace Corvane::Gameplay
