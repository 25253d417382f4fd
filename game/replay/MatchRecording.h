#pragma once
// Starts the record of a match just built: what it is played with (seed, clocks, loadouts, the
// configuration and stored values it reads) and a tape in recording mode that the drawing area
// hands its patterns to. Also the other direction: the stored values and seeds a replay must
// put back before it builds the same match.

#include <optional>

#include "common/replay/MatchRecord.h"
#include "game/match/assembly/MatchBuilder.h"

namespace Corvane::Gameplay {

class MatchTape;

class MatchRecording {
  public:
    // Null (and logged) when the runtime is not on a virtual clock: frames of varying length
    // cannot be played again.
    // `localRandomSeed` is what the match's own random sources were seeded with (unset: the
    // match's seed).
    static MatchTape* Begin(const MatchScene& match, const MatchOptions& options,
                            std::optional<int32_t> localRandomSeed = std::nullopt);

    // The local random sources of a match, seeded from its seed (the engine's and the
    // recogniser's); the board's draws then follow from the record.
    static void SeedLocalRandom(int32_t seed);
    // The stored values the match read, put back into the current stores.
    static void RestoreStoredValues(const Mirefall::Replay::MatchRecord& record);
    // The options a replay builds the match with (nobody draws; the tape does).
    static MatchOptions OptionsOf(const Mirefall::Replay::MatchRecord& record);
};

}  // namespace Corvane::Gameplay
