/*
 * Gives the match one millisecond value per frame. Time and ServerTimestamp both go through Now,
 * which works the value out on the first call in a frame and repeats it for the rest of that
 * frame. With a source, Now checks the room's reading against the prediction from the last base;
 * without one it moves the base along the stored fixes, which only goes forward.
 */
#include "game/replay/TapedNetworkTime.h"

#include "engine/core/Time.h"
#include "engine/platform/rooms/RoomClient.h"

namespace Corvane::Gameplay {

using Mirefall::Replay::ClockFix;

TapedNetworkTime::TapedNetworkTime(Engine::Rooms::RoomClient& source, std::vector<ClockFix>& fixes)
    : _source(&source), _written(&fixes) {}

TapedNetworkTime::TapedNetworkTime(std::vector<ClockFix> fixes) : _toPlay(std::move(fixes)) {}

double TapedNetworkTime::Time() const {
    return ServerStampToSeconds(ServerTimestamp());
}

int32_t TapedNetworkTime::ServerTimestamp() const {
    return static_cast<int32_t>(Now());
}

void TapedNetworkTime::FetchServerTimestamp() {
    if (_source) _source->FetchServerTimestamp();
}

uint32_t TapedNetworkTime::Predicted(uint32_t frame) const {
    // Counting from the base keeps rounding errors from adding up: at 60 frames a second, one
    // frame gives 1030 / 60 = 17 ms and three give 3030 / 60 = 50 ms.
    const uint64_t frames = frame - _baseFrame;
    const auto perSecond = static_cast<uint64_t>(Mirefall::Replay::MatchRecord::FramesPerSecond);
    return _baseMs + static_cast<uint32_t>((frames * 1000 + perSecond / 2) / perSecond);
}

uint32_t TapedNetworkTime::Now() const {
    const auto frame = static_cast<uint32_t>(Engine::Time::frameCount() - _firstFrame);
    if (_haveLast && frame == _lastFrame) return _lastMs;
    if (_source) {
        const auto room = static_cast<uint32_t>(_source->ServerTimestamp());
        // Unsigned subtraction read as signed keeps the differences small and correct when the
        // 32-bit clock wraps.
        const int32_t off = _haveBase ? static_cast<int32_t>(room - Predicted(frame)) : 0;
        const int32_t behindLast = _haveLast ? static_cast<int32_t>(room - _lastMs) : 1;
        if (!_haveBase || off > ToleranceMs || off < -ToleranceMs) {
            // A room clock a little behind holds this clock still rather than turn it back.
            uint32_t base = (behindLast < 0 && behindLast > -1000) ? _lastMs : room;
            _haveBase = true;
            _baseFrame = frame;
            _baseMs = base;
            _written->push_back({frame, base});
        }
    } else {
        // Frames may pass without a call, so every fix due by now is taken and the last one wins.
        while (_next < _toPlay.size() && _toPlay[_next].frame <= frame) {
            _haveBase = true;
            _baseFrame = _toPlay[_next].frame;
            _baseMs = _toPlay[_next].serverMs;
            ++_next;
        }
    }
    _haveLast = true;
    _lastFrame = frame;
    _lastMs = _haveBase ? Predicted(frame) : 0;
    return _lastMs;
}

}  // namespace Corvane::Gameplay
