#pragma once
// The spawner's side of sent-over ghosts: what a finished combo sends (the count above the
// minimum combo), and the queueing of a received message's ghosts for the side that did not
// send them.

#include <cstdint>

#include "game/match/play/MatchMessage.h"

namespace Corvane::Gameplay {

class IGhostSendOverReceiver {
  public:
    virtual ~IGhostSendOverReceiver() = default;
    virtual void SpawnGhostAfterCombo(int comboCounter, bool isLocalPlayer) = 0;
    virtual void GhostSendOverBehaviour(uint8_t ghostAmount, const MessageInfo& info) = 0;
};

}  // namespace Corvane::Gameplay
