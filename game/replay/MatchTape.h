#pragma once
// The match's tape, on the match's root: recording, it takes each pattern the local player drew
// and hands it to the shooting at the end of the frame, writing it down with the frame's number;
// playing, it hands over the recorded patterns at the same frames instead. Either way it watches
// for the end and notes the state the match ended in, so a recording phone and a replaying
// service read the outcome at the same point of the same frame.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/replay/MatchRecord.h"
#include "engine/core/Component.h"
#include "game/match/assembly/MatchBuilder.h"

namespace Corvane::Gameplay {

class MatchTape : public Engine::Component {
  public:
    enum class Mode { Record, Play };

    void Init(const MatchScene& match, Mode mode, Mirefall::Replay::MatchRecord record);
    void LateUpdate() override;

    // Recording: a pattern drawn during this frame (or before it), handed on at its end.
    void Drawn(const std::string& pattern);

    Mode mode() const { return _mode; }
    // The record so far (playing: the one played); its outcome is set once this run's match
    // has ended.
    const Mirefall::Replay::MatchRecord& record() const;
    // Recording a room match: the record's room side is the one written here.
    void WriteRoomFrom(std::shared_ptr<const Mirefall::Replay::RoomSide> side) {
        _roomSide = std::move(side);
    }
    bool Ended() const { return _record.outcome.has_value(); }
    uint32_t frame() const { return _frame; }  // match frames run so far

  private:
    void Apply(const std::string& pattern);
    void Watch();

    MatchScene _m;
    Mode _mode = Mode::Record;
    mutable Mirefall::Replay::MatchRecord _record;
    std::shared_ptr<const Mirefall::Replay::RoomSide> _roomSide;
    std::vector<std::string> _queued;
    size_t _next = 0;
    uint32_t _frame = 0;
    bool _started = false;
    double _clockStart = -1.0;
};

}  // namespace Corvane::Gameplay
