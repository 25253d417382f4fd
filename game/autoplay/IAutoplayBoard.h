#pragma once
// What the autoplayer sees of the match, as a person would: whether it is on, and for each
// lane whether a ghost of the local side walks there that no bullet is flying at yet, how far
// the leading one has come, and the symbol the lane shows.

#include <string>

namespace Corvane::Gameplay {

class IAutoplayBoard {
  public:
    virtual ~IAutoplayBoard() = default;
    virtual bool GameOngoing() const = 0;
    virtual int MaxLanes() const = 0;
    virtual bool HasGhostOnLane(int laneIndex) const = 0;
    // 0 at the portal, 1 at the barrier; negative when the lane has no untargeted ghost.
    virtual float LeadingGhostProgress(int laneIndex) const = 0;
    virtual std::string PatternOnLane(int laneIndex) const = 0;
};

}  // namespace Corvane::Gameplay
