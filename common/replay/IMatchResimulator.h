#pragma once
// Plays a match record again, headless, with the match code itself, and tells the state it ended
// in. The web service checks uploads through this interface; the programs that host the service
// hand it the game's implementation, which this layer cannot see.

#include <optional>
#include <string>

#include "common/replay/MatchRecord.h"

namespace Mirefall::Replay {

class IMatchResimulator {
  public:
    virtual ~IMatchResimulator() = default;
    // None, with the reason in `error`, when the record cannot be played (it never ends, or
    // names what the game does not have).
    virtual std::optional<MatchOutcome> Resimulate(const MatchRecord& record,
                                                   std::string& error) const = 0;
};

}  // namespace Mirefall::Replay
