#pragma once
// The room clock as a recorded match reads it. Recording, it reads the room client's clock
// once a frame and runs on from that reading at the frame rate, taking a new reading as its
// base only when the room clock has moved away by more than a few milliseconds (a new clock
// sample, a stall); each such fix is written down. Playing, it runs on from the written fixes.
// Either way the match reads the same time at the same point of the same frame, from a record
// of a handful of fixes. It never runs back by a small step, as the room clock does not.

#include <cstdint>
#include <vector>

#include "common/replay/MatchRecord.h"
#include "game/match/board/INetworkTime.h"

namespace Engine::Rooms {
class RoomClient;
}

namespace Corvane::Gameplay {

class TapedNetworkTime final : public INetworkTime {
  public:
    // Further than this from the room clock, the clock takes the room's reading again.
    static constexpr int32_t ToleranceMs = 4;

    // Recording from the room client's clock into `fixes`.
    TapedNetworkTime(Engine::Rooms::RoomClient& source,
                     std::vector<Mirefall::Replay::ClockFix>& fixes);
    // Playing the written fixes.
    explicit TapedNetworkTime(std::vector<Mirefall::Replay::ClockFix> fixes);

    // Frames are counted from the one the match is built in.
    void StartAt(uint64_t frame) { _firstFrame = frame; }

    // Recording: reads the room clock no more and runs on from its last fix.
    void Detach() { _source = nullptr; }

    double Time() const override;
    int32_t ServerTimestamp() const override;
    void FetchServerTimestamp() override;

  private:
    uint32_t Now() const;
    uint32_t Predicted(uint32_t frame) const;

    Engine::Rooms::RoomClient* _source = nullptr;
    std::vector<Mirefall::Replay::ClockFix>* _written = nullptr;
    std::vector<Mirefall::Replay::ClockFix> _toPlay;
    uint64_t _firstFrame = 0;
    mutable size_t _next = 0;
    mutable bool _haveBase = false;
    mutable uint32_t _baseFrame = 0, _baseMs = 0;
    mutable bool _haveLast = false;
    mutable uint32_t _lastFrame = 0, _lastMs = 0;
};

}  // namespace Corvane::Gameplay
