#pragma once
// Plays a match record again with the match code itself: a runtime on a virtual clock that
// starts where the recording one did, the frames it had run before the match, the same seeds
// and stored values, then the match built from the record's options with its tape handing over
// the recorded patterns. Headless, or under a screen that draws it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/replay/MatchRecord.h"
#include "game/match/assembly/MatchBuilder.h"

namespace Engine {
class Runtime;
}

namespace Corvane::Gameplay {

class MatchTape;
struct MatchTables;

class RoomTape;

// A replay's match; a room match's also has the room it plays in, which must outlive the
// match's objects (Close() takes them down in that order).
struct ReplayScene {
    MatchScene match;
    MatchTape* tape = nullptr;
    std::shared_ptr<RoomTape> room;
    std::string error;  // why the match could not be built (then match.root is null)

    void Close();
};

class ReplayMatch {
  public:
    static constexpr double FrameSeconds = 1.0 / Mirefall::Replay::MatchRecord::FramesPerSecond;

    // The runtime a record's match plays in (made current).
    static std::unique_ptr<Engine::Runtime> MakeRuntime(
        const Mirefall::Replay::MatchRecord& record);
    // Into the current runtime, fresh from MakeRuntime, whose stores the replay may write.
    static ReplayScene Build(const Mirefall::Replay::MatchRecord& record,
                             const MatchTables* tables = nullptr);
    // The frames a replay runs at most before it gives up on the end.
    static uint32_t FrameLimit(const Mirefall::Replay::MatchRecord& record);
    // The whole record headless; none, with the reason, when the match never ends.
    static std::optional<Mirefall::Replay::MatchOutcome> Play(
        const Mirefall::Replay::MatchRecord& record, const MatchTables* tables, std::string& error);
};

}  // namespace Corvane::Gameplay
