#pragma once
// Two phones playing each other in one process over the loopback room service with packet
// loss, each with the autoplayer drawing, on the virtual clock: one whole match, and whether
// the two phones' views of it agree (who won, both hit points, how it ended). Lost reliable
// packets arrive late, as resent ones do; lost pings are gone.

#include <cstdint>
#include <string>

#include "game/match/assembly/MatchObserver.h"

namespace Mirefall {
using Corvane::Gameplay::MatchReport;

struct LossDuelResult {
    bool played = false;  // both phones reached the end of a match
    std::string error;    // why not
    MatchReport creator, joiner;

    bool WinnerDisagrees() const;
    bool HpDisagrees() const;
    bool EndCauseDisagrees() const;
    bool GhostsSentDisagree() const;
    bool Disagrees() const;
};

class LossDuel {
  public:
    // Latency and jitter of a phone network; loss per packet, 0..1.
    static LossDuelResult Play(double lossRate, int32_t seed);
};

}  // namespace Mirefall
