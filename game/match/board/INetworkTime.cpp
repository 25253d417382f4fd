/*
 * Provides the clock for matches without a room: engine real time plus an offset, cut to a 32-bit
 * millisecond stamp, from which the seconds are derived so that both readings share one wrap.
 */
#include "game/match/board/INetworkTime.h"

#include <cmath>

#include "engine/core/RuntimeLocal.h"
#include "engine/core/Time.h"

namespace Corvane::Gameplay {

int32_t LocalNetworkTime::ServerTimestamp() const {
    double ms = std::floor((Engine::Time::realtimeSinceStartupAsDouble() + _offset) * 1000.0);
    // The mask wraps the count at 2^32; 2147483648 ms becomes a negative stamp, which
    // ServerStampToSeconds reads back as 2147483.648.
    auto wrapped = static_cast<uint32_t>(static_cast<uint64_t>(ms < 0 ? 0 : ms) & 0xFFFFFFFFu);
    return static_cast<int32_t>(wrapped);
}

double LocalNetworkTime::Time() const {
    return ServerStampToSeconds(ServerTimestamp());
}

namespace {
Engine::RuntimeLocal<LocalNetworkTime> g_defaultClock;
}

LocalNetworkTime& LocalNetworkTime::Default() {
    return g_defaultClock.Get();
}

}  // namespace Corvane::Gameplay
