// The line a person reads after a headless match.

#include <gtest/gtest.h>

#include "app/mirefall/MatchSummary.h"

namespace {

// Checks the exact sentence MatchSummary builds from a match report. Each row holds the report's
// values and the line expected for them, and the first test copies a row into a fresh report and
// compares the whole text. The second test covers what the table leaves at its default or fixes:
// the opponent's name and the seed.
struct Case {
    const char* winner;
    const char* endCause;
    int localHp, botHp;
    double seconds;
    int kills, powerUpKills, combos;
    const char* line;
};

TEST(MatchSummaryTest, SaysWhoWonByHowMuchInWhatTimeAndTheSeedThatReplaysIt) {
    // The score counts hit points taken from the other side, out of 3: with 1 left against 0 the
    // player took 3 and lost 2, so "3-2". Kills of both kinds are added, 30 + 8 = 38, and a count
    // of one is singular. Seconds are rounded, so 179.6 reads 3:00.
    const Case cases[] = {
        {"local", "hit points", 1, 0, 85.4, 30, 8, 4,
         "You won 3-2 against the bot in 1:25: 38 ghosts, 4 combos (seed 7: --seed 7 replays it)"},
        {"bot", "hit points", 0, 2, 61.0, 1, 0, 1,
         "You lost 1-3 against the bot in 1:01: 1 ghost, 1 combo (seed 7: --seed 7 replays it)"},
        {"draw", "time", 2, 2, 180.0, 0, 0, 0,
         "Draw 1-1 against the bot in 3:00 (time up): 0 ghosts, 0 combos (seed 7: --seed 7 "
         "replays it)"},
        {"local", "time", 3, 1, 179.6, 12, 0, 2,
         "You won 2-0 against the bot in 3:00 (time up): 12 ghosts, 2 combos (seed 7: --seed 7 "
         "replays it)"},
        {"", "unfinished", 3, 3, 0.0, 0, 0, 0,
         "The match against the bot did not finish (seed 7: --seed 7 replays it)"},
    };
    for (const Case& c : cases) {
        Corvane::Gameplay::MatchReport report;
        report.seed = 7;
        report.winner = c.winner;
        report.endCause = c.endCause;
        report.localHp = c.localHp;
        report.botHp = c.botHp;
        report.lengthSeconds = c.seconds;
        report.localKills = c.kills;
        report.localPowerUpKills = c.powerUpKills;
        report.localCombos = c.combos;
        EXPECT_EQ(Mirefall::MatchSummary(report, 3), c.line);
    }
}

// An end cause other than hit points appears in brackets as it stands, and the minus sign is kept
// in both places the seed is printed.
TEST(MatchSummaryTest, NamesARoomOpponentAndANegativeSeedAsItIs) {
    Corvane::Gameplay::MatchReport report;
    report.seed = -5;
    report.opponent = "opponent";
    report.winner = "local";
    report.endCause = "opponent left";
    report.localHp = 2;
    report.botHp = 0;
    report.lengthSeconds = 42.0;
    EXPECT_EQ(Mirefall::MatchSummary(report, 3),
              "You won 3-1 against the opponent in 0:42 (opponent left): 0 ghosts, 0 combos "
              "(seed -5: --seed -5 replays it)");
}

}  // namespace
