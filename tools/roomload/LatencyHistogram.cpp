/*
 * Counts latencies in buckets of equal width, the last of which also takes everything beyond, and
 * reads percentiles from the running sum of the counts.
 */
#include "tools/roomload/LatencyHistogram.h"

#include <algorithm>
#include <cmath>

namespace RoomLoad {

// A negative latency counts as 0.
void LatencyHistogram::Add(int64_t micros) {
    micros = std::max<int64_t>(micros, 0);
    size_t bucket = std::min<size_t>(static_cast<size_t>(micros / BucketMicros), Buckets - 1);
    ++_counts[bucket];
    ++_count;
    _max = std::max(_max, micros);
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
    for (size_t i = 0; i < Buckets; ++i)
        _counts[i] += other._counts[i];
    _count += other._count;
    _max = std::max(_max, other._max);
}

int64_t LatencyHistogram::PercentileMicros(double fraction) const {
    if (_count == 0) return 0;
    // The rank is rounded up and is at least 1: fraction 0.99 of 150 values gives 148.5, so the
    // 149th.
    auto rank = static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(_count)));
    rank = std::max<uint64_t>(rank, 1);
    uint64_t seen = 0;
    for (size_t i = 0; i < Buckets; ++i) {
        seen += _counts[i];
        // The bucket's upper edge, so the result is rounded up.
        if (seen >= rank) return static_cast<int64_t>(i + 1) * BucketMicros;
    }
    return _max;
}

}  // namespace RoomLoad
