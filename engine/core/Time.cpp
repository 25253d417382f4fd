/*
 * Answers time queries from static values shared by the whole process, switching to the fixed
 * step's values while _inFixedStep is set. Real time and wall-clock time come from the current
 * runtime's clock instead.
 */
#include "engine/core/Time.h"

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"

namespace Engine {

float Time::deltaTime() {
    return _inFixedStep ? _fixedDeltaTime : _deltaTime;
}
float Time::unscaledDeltaTime() {
    return _inFixedStep ? _fixedDeltaTime : _unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return _inFixedStep ? _fixedTime : _time;
}

// Reads 0 without a runtime, whereas WallClockTicks falls back to the system clock.
double Time::realtimeSinceStartupAsDouble() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->clock().RealtimeSeconds() : 0.0;
}

float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}

int64_t Time::WallClockTicks() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->clock().WallClockTicks() : SystemWallClockTicks();
}

// Static values outlive a runtime, so this restores the header's defaults; keep the two in step.
void Time::Reset() {
    _time = _unscaledTime = _fixedTime = 0.0;
    _deltaTime = _unscaledDeltaTime = 0.0f;
    _fixedDeltaTime = 0.02f;
    _timeScale = 1.0f;
    _maximumDeltaTime = 1.0f / 3.0f;
    _frameCount = 0;
    _inFixedStep = false;
}

}  // namespace Engine
