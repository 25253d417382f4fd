#pragma once
// Read-only view of the frame loop's time, as game code sees it. The runtime writes it each
// frame; inside FixedUpdate and physics-step waits, time() and deltaTime() are the fixed step's.

#include <cstdint>

namespace Engine {

class Runtime;

class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    static float time();
    static double timeAsDouble();
    static float unscaledTime() { return static_cast<float>(_unscaledTime); }
    static float fixedTime() { return static_cast<float>(_fixedTime); }
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static int frameCount() { return _frameCount; }
    static float timeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    static float maximumDeltaTime() { return _maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }
    static bool inFixedTimeStep() { return _inFixedStep; }
    // Local wall clock in 100 ns ticks (virtual in tests and headless runs).
    static int64_t WallClockTicks();

  private:
    friend class Runtime;
    static void Reset();

    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _fixedTime = 0.0;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _timeScale = 1.0f;
    static inline float _maximumDeltaTime = 1.0f / 3.0f;
    static inline int _frameCount = 0;
    static inline bool _inFixedStep = false;
};

}  // namespace Engine
