#pragma once
// Relay latencies in fixed 10-microsecond buckets up to one second (later ones share the last
// bucket), so a run of any length keeps a bounded, mergeable record and exact-enough
// percentiles.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RoomLoad {

class LatencyHistogram {
  public:
    static constexpr int64_t BucketMicros = 10;
    static constexpr size_t Buckets = 100'000;

    LatencyHistogram() : _counts(Buckets, 0) {}

    void Add(int64_t micros);
    void Merge(const LatencyHistogram& other);
    uint64_t Count() const { return _count; }
    int64_t MaxMicros() const { return _max; }
    // Upper edge of the bucket holding the given fraction of samples (0..1), microseconds.
    int64_t PercentileMicros(double fraction) const;

  private:
    std::vector<uint64_t> _counts;
    uint64_t _count = 0;
    int64_t _max = 0;
};

}  // namespace RoomLoad
