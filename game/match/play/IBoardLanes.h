#pragma once
// The lane operations the gate machines act through: movement effects for the stunner and the
// sweep for the black hole. The lane manager of the board provides them.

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
};

}  // namespace Corvane::Gameplay
