#pragma once
// Keeps a runtime on the virtual clock in step with the real one: each frame stays whole (the
// same frame time every frame, so a match plays the same wherever it is played again) and the
// pacer waits until real time has caught up with the game's, at the speed asked. A machine too
// slow for the frame rate slows the game down rather than lengthening frames; a stall is not
// made up for afterwards. It can be told to pace only while something holds (a headless client
// needs real time only while a real-time peer is connected); in between it lets frames run as
// fast as they go and starts counting afresh when pacing resumes.

#include <chrono>
#include <functional>

namespace Engine {
class Runtime;
}

namespace Mirefall {

class FramePacer {
  public:
    explicit FramePacer(Engine::Runtime& runtime);
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Game seconds per real second (a replay's speed); from now on.
    void SetSpeed(double speed);
    double speed() const { return _speed; }
    // Forgets the lead or lag so far (after a pause or a seek).
    void Reanchor();
    // Paces only while `when` answers true (empty: always).
    void PaceOnlyWhile(std::function<bool()> when);

  private:
    void Pace();

    using Clock = std::chrono::steady_clock;
    Engine::Runtime& _runtime;
    int _poller = 0;
    double _speed = 1.0;
    Clock::time_point _realAnchor;
    double _gameAnchor = 0.0;
    std::function<bool()> _when;
    bool _resting = false;  // the last frame went unpaced
};

}  // namespace Mirefall
