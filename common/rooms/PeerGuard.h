#pragma once
// The service's patience with one peer: a packet-rate budget (a token bucket) and a count of
// recent bad packets. A peer that keeps sending malformed, oversized or out-of-protocol
// packets, or floods the service, runs out of patience and is disconnected; an honest client
// that trips over one odd packet now and then never does.

#include <cstdint>
#include <deque>

namespace Services::Rooms {

struct PeerGuardLimits {
    int strikesToDisconnect = 5;
    uint32_t strikeWindowMs = 10'000;
    double packetsPerSecond = 100.0;
    double packetBurst = 200.0;
};

class PeerGuard {
  public:
    PeerGuard(const PeerGuardLimits& limits, uint32_t nowMs);

    // Spends one packet of the budget; false when the peer is over its rate.
    bool TakePacket(uint32_t nowMs);
    // Records a bad packet; true when the peer has now used up its strikes.
    bool Strike(uint32_t nowMs);
    int RecentStrikes(uint32_t nowMs);

  private:
    void Forget(uint32_t nowMs);

    PeerGuardLimits _limits;
    double _tokens;
    uint32_t _lastRefillMs;
    std::deque<uint32_t> _strikes;
};

}  // namespace Services::Rooms
