#pragma once
// What the web service decides about an uploaded match before paying for it: the re-simulated
// outcome must equal the one the record claims and the result fields of the upload; the two
// records of a room match must describe the same match from both sides.

#include <string>

#include "common/replay/MatchRecord.h"

namespace Mirefall::Replay {

// The figures of the upload form, as the service read them.
struct UploadedResult {
    bool isWin = false;
    bool opponentLeft = false;
    int myMachines = 0;
    int opponentMachines = 0;
};

struct Verdict {
    bool accepted = false;
    std::string reason;  // why not, for the log and the refusal
};

class ResultCheck {
  public:
    // A bot match: `replayed` is the service's own re-simulation of `record`.
    static Verdict BotMatch(const MatchRecord& record, const MatchOutcome& replayed,
                            const UploadedResult& uploaded);
    // One side of a room match: `replayed` is the service's re-simulation of that side's record,
    // which must end as the record and the upload say (the opponent may have left).
    static Verdict RoomSide(const MatchRecord& record, const MatchOutcome& replayed,
                            const UploadedResult& uploaded);
    // Two sides of one room match, each with its own re-simulated outcome: one side's local is
    // the other's opponent.
    static Verdict RoomMatch(const MatchOutcome& first, const MatchOutcome& second);
};

}  // namespace Mirefall::Replay
