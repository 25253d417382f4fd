#pragma once
// Plays one bot match without a window on the virtual clock, through the real frame loop, and
// reports how it went (MatchObserver watches what must hold of every match).

#include "game/match/assembly/MatchBuilder.h"
#include "game/match/assembly/MatchObserver.h"
#include "game/match/assembly/MatchServices.h"
#include "game/match/assembly/MatchTables.h"

namespace Mirefall::Replay {
struct MatchRecord;
}

namespace Mirefall {

using Corvane::Gameplay::MatchBuilder;
using Corvane::Gameplay::MatchOptions;
using Corvane::Gameplay::MatchReport;
using Corvane::Gameplay::MatchScene;
using Corvane::Gameplay::MatchServices;

class HeadlessMatch {
  public:
    static constexpr double FrameSeconds = Corvane::Gameplay::MatchObserver::FrameSeconds;
    static constexpr double LongestMatchSeconds =
        Corvane::Gameplay::MatchObserver::LongestMatchSeconds;
    static constexpr double AfterEndSeconds = Corvane::Gameplay::MatchObserver::AfterEndSeconds;
    static constexpr double LongestAfterEndSeconds =
        Corvane::Gameplay::MatchObserver::LongestAfterEndSeconds;

    // Makes its own runtime on a virtual clock; the stored settings in use stay as they are.
    // Tables given (loaded once for many matches), the match plays on them.
    // Given `record`, the match is recorded into it as it runs.
    static MatchReport Play(const MatchOptions& options,
                            const Corvane::Gameplay::MatchTables* tables = nullptr,
                            Mirefall::Replay::MatchRecord* record = nullptr);
    // Seeds the engine's and the recogniser's local random sources for a run (the recogniser's
    // is the current runtime's).
    static void SeedLocalRandom(int32_t seed);
};

}  // namespace Mirefall
