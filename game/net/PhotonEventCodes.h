#pragma once
// The codes of the raised events between the two phones of a match. There is one: the
// readiness signal, whose payload is the sender's network time when its match scene was ready.

#include <cstdint>

namespace Corvane::Gameplay {

enum class PhotonEventCodes : uint8_t {
    OpponentReady = 0,
};

}  // namespace Corvane::Gameplay
