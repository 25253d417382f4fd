#pragma once
// Plays one bot match without a window on the virtual clock, through the real frame loop, and
// reports how it went (MatchObserver watches what must hold of every match).

#include "app/mirefall/MatchObserver.h"
#include "app/mirefall/MatchSceneAssembly.h"

namespace Mirefall {

class HeadlessMatch {
  public:
    static constexpr double FrameSeconds = 1.0 / 60.0;
    // A match lasts its 180 s clock plus the countdown; this is far past any real end.
    static constexpr double LongestMatchSeconds = 400.0;
    // After the end, the end sequence runs its course, bullets in flight land and sent-over
    // ghosts queued before the end still arrive and walk to the barrier; a run waits for the
    // board to empty, at most LongestAfterEndSeconds.
    static constexpr double AfterEndSeconds = 2.0;
    static constexpr double LongestAfterEndSeconds = 40.0;

    // Makes its own runtime on a virtual clock; the stored settings in use stay as they are.
    static MatchReport Play(const MatchOptions& options);
    // Seeds the engine's and the recogniser's local random sources for a run.
    static void SeedLocalRandom(int32_t seed);
};

}  // namespace Mirefall
