#pragma once
// What the board needs to know of a received match message: who sent it (a bot's message has
// no sender) and the 32-bit millisecond server stamp it was sent at.

#include <cstdint>

#include "game/match/board/INetworkTime.h"

namespace Corvane::Gameplay {

struct MatchMessageInfo {
    bool hasSender = false;
    bool senderIsLocal = false;
    int32_t serverTimestamp = 0;

    double SentServerTime() const { return ServerStampToSeconds(serverTimestamp); }
};

}  // namespace Corvane::Gameplay
