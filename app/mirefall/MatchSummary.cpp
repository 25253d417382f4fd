/*
 * Builds one line of text from a match report, piece by piece; an unfinished match gets a short
 * form without score or counts, and both forms end with the seed.
 */
#include "app/mirefall/MatchSummary.h"

#include <algorithm>
#include <cmath>

namespace Mirefall {

namespace {

std::string Count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string MinutesAndSeconds(double seconds) {
    // Rounding before the split lets seconds carry into minutes: 119.6 becomes 120 and prints as
    // 2:00, not 1:60.
    const long total = std::lround(std::max(0.0, seconds));
    std::string s = std::to_string(total % 60);
    if (s.size() < 2) s = "0" + s;
    return std::to_string(total / 60) + ":" + s;
}

}  // namespace

std::string MatchSummary(const Corvane::Gameplay::MatchReport& report, int startingHp) {
    const std::string against =
        report.opponent == "bot" ? "against the bot" : "against the " + report.opponent;
    const std::string seed = " (seed " + std::to_string(report.seed) + ": --seed " +
                             std::to_string(report.seed) + " replays it)";
    // Returns before the outcome is chosen, because there any winner other than "local" or "draw"
    // reads as a loss.
    if (report.endCause == "unfinished") return "The match " + against + " did not finish" + seed;
    std::string outcome = report.winner == "local"  ? "You won"
                          : report.winner == "draw" ? "Draw"
                                                    : "You lost";
    // With startingHp 3, botHp 1 and localHp 3 this gives 2-0, so startingHp must match what the
    // match began with.
    const int taken = startingHp - report.botHp, lost = startingHp - report.localHp;
    std::string line = outcome + " " + std::to_string(taken) + "-" + std::to_string(lost) + " " +
                       against + " in " + MinutesAndSeconds(report.lengthSeconds);
    // An end by hit points adds no note; an unlisted cause is printed as it stands.
    if (report.endCause == "time")
        line += " (time up)";
    else if (report.endCause != "hit points")
        line += " (" + report.endCause + ")";
    line += ": " + Count(report.localKills + report.localPowerUpKills, "ghost", "ghosts") + ", " +
            Count(report.localCombos, "combo", "combos");
    return line + seed;
}

}  // namespace Mirefall
