/*
 * Compares a re-simulated match with what its record and the upload form claim, and turns the
 * first disagreement into a refusal with a readable reason. The bot and room-side checks first
 * settle which kind of match the record holds, then share one comparison of outcome, winner and
 * machine counts, and end with their own rule on a departed opponent. The two-sided check works on
 * replayed outcomes alone. Nothing is kept between calls.
 */
#include "common/replay/ResultCheck.h"

namespace Mirefall::Replay {

namespace {

Verdict Refuse(std::string reason) {
    return {false, std::move(reason)};
}

std::string Pair(int a, int b) {
    return std::to_string(a) + "-" + std::to_string(b);
}

// The replay, the record's claim and the upload's figures tell one story.
Verdict SameStory(const MatchRecord& record, const MatchOutcome& replayed,
                  const UploadedResult& uploaded) {
    // Tested before any comparison, so a claim and a replay that are both unfinished cannot pass
    // by being equal.
    if (replayed.endCause == EndCause::Unfinished) return Refuse("the replayed match never ended");
    if (!record.outcome) return Refuse("the record carries no outcome");
    const MatchOutcome& claimed = *record.outcome;
    if (!(claimed == replayed))
        return Refuse("the record claims " + claimed.ToJson() + " but replays to " +
                      replayed.ToJson());
    // By now the claim equals the replay, so the upload's figures need comparing with the replay
    // alone.
    if (uploaded.isWin != replayed.LocalWon())
        return Refuse(std::string("the upload claims a ") + (uploaded.isWin ? "win" : "loss") +
                      " but the match ends " + Pair(replayed.localHp, replayed.opponentHp));
    if (uploaded.myMachines != replayed.localMachines ||
        uploaded.opponentMachines != replayed.opponentMachines)
        return Refuse("the upload claims machines " +
                      Pair(uploaded.myMachines, uploaded.opponentMachines) + " but the match has " +
                      Pair(replayed.localMachines, replayed.opponentMachines));
    return {true, {}};
}

}  // namespace

Verdict ResultCheck::BotMatch(const MatchRecord& record, const MatchOutcome& replayed,
                              const UploadedResult& uploaded) {
    if (record.roomMatch) return Refuse("the record is of a room match");
    Verdict verdict = SameStory(record, replayed, uploaded);
    if (!verdict.accepted) return verdict;
    // The bot never leaves.
    if (uploaded.opponentLeft) return Refuse("the upload claims the bot left");
    return {true, {}};
}

Verdict ResultCheck::RoomSide(const MatchRecord& record, const MatchOutcome& replayed,
                              const UploadedResult& uploaded) {
    if (!record.roomMatch) return Refuse("the record is of a bot match");
    Verdict verdict = SameStory(record, replayed, uploaded);
    if (!verdict.accepted) return verdict;
    // Must agree in both directions: claiming a departure the replay lacks is refused, and so is
    // denying one it shows.
    if (uploaded.opponentLeft != (replayed.endCause == EndCause::OpponentLeft))
        return Refuse(std::string("the upload ") + (uploaded.opponentLeft ? "claims" : "denies") +
                      " the opponent left, but the match ends by " +
                      EndCauseName(replayed.endCause));
    return {true, {}};
}

Verdict ResultCheck::RoomMatch(const MatchOutcome& first, const MatchOutcome& second) {
    if (first.endCause != second.endCause)
        return Refuse(std::string("one side ended by ") + EndCauseName(first.endCause) +
                      ", the other by " + EndCauseName(second.endCause));
    // The sides are mirrored: 12-0 on the first must be 0-12 on the second. The message prints the
    // second pair swapped, so both read from the first side; a second outcome of 0-5 gives "hit
    // points 12-0 against 5-0".
    if (first.localHp != second.opponentHp || first.opponentHp != second.localHp)
        return Refuse("hit points " + Pair(first.localHp, first.opponentHp) + " against " +
                      Pair(second.opponentHp, second.localHp));
    if (first.localMachines != second.opponentMachines ||
        first.opponentMachines != second.localMachines)
        return Refuse("machines " + Pair(first.localMachines, first.opponentMachines) +
                      " against " + Pair(second.opponentMachines, second.localMachines));
    return {true, {}};
}

}  // namespace Mirefall::Replay
