#pragma once
// Plays one bot match without a window on the virtual clock, through the real frame loop, and
// reports how it went. While it runs it also watches what must hold of every match: the end
// comes exactly once, hit points only fall, and afterwards no ghost is left on the board.

#include <string>

#include "app/mirefall/MatchSceneAssembly.h"

namespace Mirefall {

struct MatchReport {
    int32_t seed = 0;
    std::string winner;    // "local", "bot" or "draw"
    std::string endCause;  // "hit points", "time" or "unfinished"
    int localHp = 0, botHp = 0;
    int localKills = 0, botKills = 0;
    int localCombos = 0, botCombos = 0;
    int ghostsSentByLocal = 0, ghostsSentByBot = 0;
    int localMachines = 0, botMachines = 0;  // machines set off at each player's gate
    double lengthSeconds = 0.0;              // from the match clock's start to the end
    int strokes = 0, localMisses = 0;        // strokes judged, and those that hit nothing

    // Invariants seen while the match ran.
    int endCount = 0;
    bool hpOnlyFell = true;
    int ghostsLeft = 0;    // on the lanes after the end, targeted ones included
    int activeGhosts = 0;  // pooled ghost objects still shown after the end

    std::string ToJson() const;
};

class HeadlessMatch {
  public:
    static constexpr double FrameSeconds = 1.0 / 60.0;
    // Makes its own runtime on a virtual clock; the stored settings in use stay as they are.
    static MatchReport Play(const MatchOptions& options);
};

}  // namespace Mirefall
