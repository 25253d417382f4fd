/*
 * Limits one peer by refilling a capped token budget from elapsed time and by keeping the times of
 * its bad packets in a sliding window.
 */
#include "common/rooms/PeerGuard.h"

#include <algorithm>

#include "common/protocol/ServerTime.h"

namespace Services::Rooms {

PeerGuard::PeerGuard(const PeerGuardLimits& limits, uint32_t nowMs)
    : _limits(limits), _tokens(limits.packetBurst), _lastRefillMs(nowMs) {}

bool PeerGuard::TakePacket(uint32_t nowMs) {
    int32_t elapsed = ServerTime::Difference(nowMs, _lastRefillMs);
    if (elapsed > 0) {
        // At 100 packets per second, 50 ms adds 5 tokens; the cap keeps a long silence from saving
        // up more than one burst.
        _tokens =
            std::min(_limits.packetBurst, _tokens + _limits.packetsPerSecond * elapsed / 1000.0);
        _lastRefillMs = nowMs;
    }
    if (_tokens < 1.0) return false;
    _tokens -= 1.0;
    return true;
}

bool PeerGuard::Strike(uint32_t nowMs) {
    _strikes.push_back(nowMs);
    return RecentStrikes(nowMs) >= _limits.strikesToDisconnect;
}

int PeerGuard::RecentStrikes(uint32_t nowMs) {
    Forget(nowMs);
    return static_cast<int>(_strikes.size());
}

void PeerGuard::Forget(uint32_t nowMs) {
    // Times are appended in order, so the oldest is in front.
    while (!_strikes.empty() && ServerTime::Difference(nowMs, _strikes.front()) >=
                                    static_cast<int32_t>(_limits.strikeWindowMs))
        _strikes.pop_front();
}

}  // namespace Services::Rooms
