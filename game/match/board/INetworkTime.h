#pragma once
// The shared network clock of the room service as the board reads it: network time in seconds
// and the 32-bit millisecond server stamp it derives from (both wrap around). The room client
// provides the real one; LocalNetworkTime stands in for matches without a room.

#include <cstdint>

namespace Corvane::Gameplay {

class INetworkTime {
  public:
    virtual ~INetworkTime() = default;
    virtual double Time() const = 0;
    virtual int32_t ServerTimestamp() const = 0;
    // Asks the service for a fresh stamp (after the app comes back from the background).
    virtual void FetchServerTimestamp() {}
};

// Seconds of the network clock before it wraps around (2^32 milliseconds).
inline constexpr double NetworkTimeWrapSeconds = 4294967.296;

// Network time of a server stamp: the stamp read as unsigned milliseconds.
inline double ServerStampToSeconds(int32_t stamp) {
    return static_cast<double>(static_cast<uint32_t>(stamp)) / 1000.0;
}

// A network clock made from the engine's real time, for bot matches, tests and headless runs.
class LocalNetworkTime final : public INetworkTime {
  public:
    explicit LocalNetworkTime(double offsetSeconds = 0.0) : _offset(offsetSeconds) {}
    double Time() const override;
    int32_t ServerTimestamp() const override;

    static LocalNetworkTime& Default();

  private:
    double _offset;
};

}  // namespace Corvane::Gameplay
