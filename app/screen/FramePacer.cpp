#include "app/screen/FramePacer.h"

#include <thread>
#include <utility>

#include "engine/core/Runtime.h"

namespace Mirefall {

namespace {
// Further behind than this, the pacer starts counting afresh instead of hurrying.
constexpr double LongestLagSeconds = 0.25;
}  // namespace

FramePacer::FramePacer(Engine::Runtime& runtime) : _runtime(runtime) {
    Reanchor();
    _poller = _runtime.AddPoller([this] { Pace(); });
}

FramePacer::~FramePacer() {
    _runtime.RemovePoller(_poller);
}

void FramePacer::SetSpeed(double speed) {
    _speed = speed > 0.0 ? speed : 1.0;
    Reanchor();
}

void FramePacer::Reanchor() {
    _realAnchor = Clock::now();
    _gameAnchor = _runtime.clock().RealtimeSeconds();
}

void FramePacer::PaceOnlyWhile(std::function<bool()> when) {
    _when = std::move(when);
    _resting = false;
    Reanchor();
}

void FramePacer::Pace() {
    if (_when && !_when()) {
        _resting = true;
        return;
    }
    // The game ran ahead while unpaced: that lead is not waited out.
    if (_resting) {
        _resting = false;
        Reanchor();
    }
    const double game = _runtime.clock().RealtimeSeconds() - _gameAnchor;
    const double real = std::chrono::duration<double>(Clock::now() - _realAnchor).count();
    const double ahead = game / _speed - real;
    if (ahead > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    else if (-ahead > LongestLagSeconds)
        Reanchor();
}

}  // namespace Mirefall
