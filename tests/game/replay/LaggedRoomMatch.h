#pragma once
// A room match recorded over the loopback room service with latency, jitter and loss: this
// phone plays it with the autoplayer drawing, against a scripted opponent on another
// connection that signals readiness, lays out its gates and shoots at its own lanes now and
// then. Only this phone runs a match, so its record plays again the same.

#include <cstdint>
#include <optional>

#include "common/replay/MatchRecord.h"

namespace Mirefall::Testing {

struct LaggedRoomMatchOptions {
    int32_t seed = 31;
    float matchSeconds = 30.0f;
    double latencySeconds = 0.08;
    double jitterSeconds = 0.03;
    double lossRate = 0.02;
};

// The record, once the match has ended; none if it never began or ended. Runs in a runtime of
// its own (made current for the while) in the current stores.
std::optional<Replay::MatchRecord> RecordLaggedRoomMatch(const LaggedRoomMatchOptions& options);

}  // namespace Mirefall::Testing
