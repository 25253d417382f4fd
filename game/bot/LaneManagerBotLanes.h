/*
 * Answers the bot's questions about the board by passing them to the lane manager. The pointer is
 * not owned and must outlive this adapter; without one the board looks empty, with no lanes and no
 * ghosts.
 */
#pragma once
// The board's lane manager as the bot sees it.

#include "game/bot/IBotLanes.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"

namespace Corvane::Gameplay {

class LaneManagerBotLanes final : public IBotLanes {
  public:
    explicit LaneManagerBotLanes(LaneManager* lanes = nullptr) : _lanes(lanes) {}

    int MaxLanes() const override { return _lanes ? _lanes->MaxLanes() : 0; }
    int TotalNumberOfGhosts(bool fromLocalPlayer) const override {
        return _lanes ? _lanes->TotalNumberOfGhosts(fromLocalPlayer) : 0;
    }
    bool HasGhostOnLane(int laneIndex, bool isLocalGhost) const override {
        return _lanes && _lanes->HasGhostOnLane(laneIndex, isLocalGhost);
    }
    float LeadingGhostProgress(int laneIndex, bool isLocalGhost) const override {
        Units::Ghost* ghost = _lanes ? _lanes->GetGhostFromLane(laneIndex, isLocalGhost) : nullptr;
        // -1 lies outside the 0 to 1 progress range, so an empty lane cannot be mistaken for a
        // ghost still at the portal.
        return ghost ? ghost->MovementProgress() : -1.0f;
    }

  private:
    LaneManager* _lanes;
};

}  // namespace Corvane::Gameplay
