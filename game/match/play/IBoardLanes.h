#pragma once
// The lane operations the play rules act through: movement effects for the stunner, the sweep
// for the black hole, and the count of one side's ghosts. The lane manager of the board
// provides them.

namespace Corvane::Gameplay {

class IBoardLanes {
  public:
    virtual ~IBoardLanes() = default;
    virtual int MaxLanes() const = 0;
    // Every ghost of the side on the lane, targeted ones included; shows the slowing visual.
    virtual void ApplyMovementEffectToAll(int laneIndex, bool isLocalGhost,
                                          float movementMultiplier, float effectDuration,
                                          float offsetTime) = 0;
    virtual bool DestroyAllGhostsFromLane(int laneIndex, bool targetLocalGhosts, float initialDelay,
                                          float clampedDistancePerFixedFrame) = 0;
    // The side's ghosts on the board that no bullet is on its way to.
    virtual int TotalNumberOfGhosts(bool fromLocalPlayer) const = 0;
};

}  // namespace Corvane::Gameplay
