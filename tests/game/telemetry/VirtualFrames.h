#pragma once
// Frame stepping on the virtual clock for the telemetry and device tests, measured in real
// (not game) seconds, which is what the senders' timers and time-outs read.

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace TelemetryRig {

inline constexpr double Frame = 1.0 / 60.0;

inline void RunFor(Engine::Runtime& rt, double seconds) {
    double until = Engine::Time::realtimeSinceStartupAsDouble() + seconds - 1e-9;
    while (Engine::Time::realtimeSinceStartupAsDouble() < until)
        rt.RunFrame(Frame);
}

// Frames until the predicate holds; false after `seconds`.
inline bool Until(Engine::Runtime& rt, const std::function<bool()>& predicate, double seconds) {
    double start = Engine::Time::realtimeSinceStartupAsDouble();
    while (!predicate()) {
        if (Engine::Time::realtimeSinceStartupAsDouble() - start > seconds) return false;
        rt.RunFrame(Frame);
    }
    return true;
}

}  // namespace TelemetryRig
