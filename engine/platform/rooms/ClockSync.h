#pragma once
// The client's estimate of the service clock. Every welcome and pong is a sample: the local
// time a ping left, the service time in the answer, and the local time the answer came back.
// The sample with the shortest round trip among the recent ones is the most trustworthy (its
// answer can have been stamped least far from the midpoint), so the estimate follows it. The
// estimate never runs backwards by a small step, so lags computed from it stay non-negative.

#include <cstddef>
#include <cstdint>
#include <deque>

namespace Engine::Rooms {

class ClockSync {
  public:
    void Reset();
    // Times in local seconds; the service time in its 32-bit milliseconds.
    void AddSample(double sentLocal, uint32_t serverMs, double receivedLocal);

    bool IsSynced() const { return _synced; }
    // The service clock now, in its wrapping 32-bit milliseconds.
    uint32_t ServerMs(double nowLocal);
    // Round trip of the sample in use, seconds.
    double RoundTrip() const { return _roundTrip; }

    static constexpr size_t SamplesKept = 8;

  private:
    struct Sample {
        double roundTrip;
        double offsetMs;  // service ms minus local ms, unwrapped against the first sample
    };
    void Choose();

    std::deque<Sample> _samples;
    bool _synced = false;
    double _offsetMs = 0.0;
    double _roundTrip = 0.0;
    bool _haveLast = false;
    uint32_t _lastReported = 0;
    uint32_t _base = 0;  // first service reading, to unwrap later ones
    double _baseLocalMs = 0.0;
};

}  // namespace Engine::Rooms
