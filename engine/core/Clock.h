#pragma once
// The source of real time for the engine. The game runs on RealClock; tests and headless runs
// on VirtualClock, where real time, the wall clock and (through the frame loop) game time all
// advance together by the simulated frame time.

#include <chrono>
#include <cstdint>

namespace Engine {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the clock was created.
    virtual double RealtimeSeconds() const = 0;
    // Local wall clock in 100 ns ticks since 0001-01-01 00:00 (local time).
    virtual int64_t WallClockTicks() const = 0;
    virtual bool IsVirtual() const = 0;
};

class RealClock final : public Clock {
  public:
    RealClock();
    double RealtimeSeconds() const override;
    int64_t WallClockTicks() const override;
    bool IsVirtual() const override { return false; }

  private:
    std::chrono::steady_clock::time_point _start;
};

class VirtualClock final : public Clock {
  public:
    // Starts at the given wall clock; by default the real local wall clock of now.
    VirtualClock();
    explicit VirtualClock(int64_t startWallClockTicks);

    void Advance(double seconds) { _realtime += seconds; }
    double RealtimeSeconds() const override { return _realtime; }
    int64_t WallClockTicks() const override {
        return _startTicks + static_cast<int64_t>(_realtime * 1e7 + 0.5);
    }
    bool IsVirtual() const override { return true; }
    int64_t StartWallClockTicks() const { return _startTicks; }

  private:
    int64_t _startTicks;
    double _realtime = 0.0;
};

// Ticks per second of the wall clock.
inline constexpr int64_t TicksPerSecond = 10'000'000;

// The real local wall clock in ticks, whatever clock the runtime uses.
int64_t SystemWallClockTicks();

}  // namespace Engine
