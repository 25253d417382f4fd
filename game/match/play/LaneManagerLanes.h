/*
 * Forwards lane operations to a lane manager and supplies the weapon type that the interface
 * leaves out. With no manager set, counts are 0, the sweep reports false and movement effects are
 * dropped.
 */
#pragma once
// The board's lane manager behind the lane operations the gate machines use. The stunned
// ghosts show the default (slowing) unit visual.

#include "game/match/board/LaneManager.h"
#include "game/match/play/IBoardLanes.h"

namespace Corvane::Gameplay {

class LaneManagerLanes final : public IBoardLanes {
  public:
    // The manager is not owned; whoever sets it must keep it alive or replace it through
    // SetLaneManager.
    explicit LaneManagerLanes(LaneManager* lanes = nullptr) : _lanes(lanes) {}
    void SetLaneManager(LaneManager* lanes) { _lanes = lanes; }

    // Zero lanes lets a caller's loop over the lanes end without a pass.
    int MaxLanes() const override { return _lanes ? _lanes->MaxLanes() : 0; }
    void ApplyMovementEffectToAll(int laneIndex, bool isLocalGhost, float movementMultiplier,
                                  float effectDuration, float offsetTime) override {
        if (_lanes)
            _lanes->ApplyMovementEffectToAll(laneIndex, isLocalGhost, movementMultiplier,
                                             effectDuration, offsetTime, Core::WeaponType::Default);
    }
    bool DestroyAllGhostsFromLane(int laneIndex, bool targetLocalGhosts, float initialDelay,
                                  float clampedDistancePerFixedFrame) override {
        // The test short-circuits, so false can mean a missing manager as well as the manager's
        // own answer.
        return _lanes &&
               _lanes->DestroyAllGhostsFromLane(laneIndex, targetLocalGhosts, initialDelay,
                                                clampedDistancePerFixedFrame);
    }
    int TotalNumberOfGhosts(bool fromLocalPlayer) const override {
        return _lanes ? _lanes->TotalNumberOfGhosts(fromLocalPlayer) : 0;
    }

  private:
    LaneManager* _lanes;
};

}  // namespace Corvane::Gameplay
