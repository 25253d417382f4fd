/*
 * Estimates the service clock by pairing each service reading with the midpoint of its round trip.
 * AddSample stores the resulting offset, Choose adopts the one with the shortest trip, and
 * ServerMs applies it to local time. Before a first sample ServerMs returns 0, so callers should
 * check IsSynced.
 */
#include "engine/platform/rooms/ClockSync.h"

#include <cmath>

#include "common/protocol/ServerTime.h"

namespace Engine::Rooms {

using Services::Rooms::ServerTime;

void ClockSync::Reset() {
    *this = ClockSync();
}

void ClockSync::AddSample(double sentLocal, uint32_t serverMs, double receivedLocal) {
    double roundTrip = receivedLocal - sentLocal;
    if (roundTrip < 0.0) return;
    // Sent at 10.0 s, received at 10.1 s with reading 50000: the midpoint is 10050 ms and the
    // offset 39950, so ServerMs(10.2) gives 50150.
    double midLocalMs = (sentLocal + roundTrip / 2.0) * 1000.0;
    if (_samples.empty() && !_synced) {
        _base = serverMs;
        _baseLocalMs = midLocalMs;
    }
    // Unwrap: the service time relative to the first reading, read as signed.
    double serverUnwrapped =
        static_cast<double>(_base) + static_cast<double>(ServerTime::Difference(serverMs, _base));
    // Beyond 24 days of one session the signed reading folds; re-anchor instead.
    if (std::abs(midLocalMs - _baseLocalMs) > 2.0e9) {
        _samples.clear();
        _base = serverMs;
        _baseLocalMs = midLocalMs;
        serverUnwrapped = serverMs;
    }
    _samples.push_back({roundTrip, serverUnwrapped - midLocalMs});
    while (_samples.size() > SamplesKept)
        _samples.pop_front();
    Choose();
}

void ClockSync::Choose() {
    const Sample* best = &_samples.front();
    for (const auto& s : _samples)
        if (s.roundTrip < best->roundTrip) best = &s;
    _offsetMs = best->offsetMs;
    _roundTrip = best->roundTrip;
    _synced = true;
}

uint32_t ClockSync::ServerMs(double nowLocal) {
    if (!_synced) return 0;
    double estimate = nowLocal * 1000.0 + _offsetMs;
    auto ms = static_cast<uint32_t>(static_cast<int64_t>(std::floor(estimate)) & 0xFFFFFFFFll);
    if (_haveLast) {
        int32_t step = ServerTime::Difference(ms, _lastReported);
        // Steps back of under a second hold the last value; larger ones pass as real corrections.
        if (step < 0 && step > -1000) ms = _lastReported;
    }
    _lastReported = ms;
    _haveLast = true;
    return ms;
}

}  // namespace Engine::Rooms
