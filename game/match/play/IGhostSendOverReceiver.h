#pragma once
// The spawner's side of sent-over ghosts: it queues a message's ghosts for the side that did
// not send them, and says how big a combo must be before it sends anything.

#include <cstdint>

#include "game/match/play/MatchMessage.h"

namespace Corvane::Gameplay {

class IGhostSendOverReceiver {
  public:
    virtual ~IGhostSendOverReceiver() = default;
    virtual void GhostSendOverBehaviour(uint8_t ghostAmount, const MessageInfo& info) = 0;
    virtual int MinComboForGhostSendOver() const = 0;
};

}  // namespace Corvane::Gameplay
