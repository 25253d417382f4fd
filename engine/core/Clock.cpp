/*
 * Reads the system clock as local-time 100 ns ticks and gives RealClock its elapsed seconds from
 * the steady clock, so a change of the system time moves the wall clock but not the elapsed time.
 */
#include "engine/core/Clock.h"

#include <ctime>

namespace Engine {

namespace {
// Ticks between 0001-01-01 and 1970-01-01.
constexpr int64_t UnixEpochTicks = 621355968000000000LL;
}  // namespace

int64_t SystemWallClockTicks() {
    auto now = std::chrono::system_clock::now();
    int64_t unix100ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    // tm_gmtoff is the zone's offset east of UTC in seconds, daylight saving included: at UTC+2 it
    // is 7200, which adds 72,000,000,000 ticks.
    return UnixEpochTicks + unix100ns + static_cast<int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

RealClock::RealClock() : _start(std::chrono::steady_clock::now()) {}

double RealClock::RealtimeSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

int64_t RealClock::WallClockTicks() const {
    return SystemWallClockTicks();
}

VirtualClock::VirtualClock() : _startTicks(SystemWallClockTicks()) {}
VirtualClock::VirtualClock(int64_t startWallClockTicks) : _startTicks(startWallClockTicks) {}

}  // namespace Engine
