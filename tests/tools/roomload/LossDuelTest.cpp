/*
 * Checks how a duel's two match reports are compared, and that a duel played under message loss
 * reaches a proper end. The comparison runs on hand-made reports, without playing a match. The
 * loss test plays a real duel and looks at both sides' reports.
 */
#include "tools/roomload/LossDuel.h"

#include <gtest/gtest.h>

#include "engine/platform/settings/TemporarySettings.h"

namespace Mirefall {
namespace {

// Hit points are given from the viewer's side, own first, so one match seen from both sides has
// them swapped: 2, 0 against 0, 2.
MatchReport View(const char* winner, int localHp, int opponentHp,
                 const char* cause = "hit points") {
    MatchReport r;
    r.opponent = "opponent";
    r.winner = winner;
    r.localHp = localHp;
    r.botHp = opponentHp;
    r.endCause = cause;
    return r;
}

// What counts as the two views disagreeing; each view names the other side "opponent".
TEST(LossDuelTest, TwoViewsDisagreeWhenTheyTellDifferentMatches) {
    struct Case {
        const char* name;
        MatchReport creator, joiner;
        bool winner, hp, cause;
    };
    // Agreement means mirrored views, not equal ones: "local" from the creator matches "opponent"
    // from the joiner. Two equal views that both name "opponent" therefore contradict each other.
    const Case cases[] = {
        {"the same match", View("local", 2, 0), View("opponent", 0, 2), false, false, false},
        {"both lost", View("opponent", 0, 1), View("opponent", 0, 1), true, true, false},
        {"a hit point short", View("local", 1, 0), View("opponent", 0, 2), false, true, false},
        {"draw and a win", View("draw", 1, 1, "time"), View("local", 1, 0), true, true, true},
        {"one left", View("local", 3, 0, "opponent left"), View("draw", 3, 3, "time"), true, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LossDuelResult r{.played = true, .error = {}, .creator = c.creator, .joiner = c.joiner};
        EXPECT_EQ(r.WinnerDisagrees(), c.winner);
        EXPECT_EQ(r.HpDisagrees(), c.hp);
        EXPECT_EQ(r.EndCauseDisagrees(), c.cause);
        // One differing aspect is enough for the views to disagree.
        EXPECT_EQ(r.Disagrees(), c.winner || c.hp || c.cause);
    }
}

// Heavy loss slows the reliable messages down but never loses them: the match is played out.
TEST(LossDuelTest, AMatchUnderHeavyLossIsPlayedToItsEnd) {
    Engine::TemporarySettings settings;
    LossDuelResult r = LossDuel::Play(0.2, 5);
    ASSERT_TRUE(r.played) << r.error;
    for (const MatchReport* view : {&r.creator, &r.joiner}) {
        // Other causes, such as a side leaving, would mean the match was cut short.
        EXPECT_TRUE(view->endCause == "hit points" || view->endCause == "time") << view->endCause;
        EXPECT_GT(view->localKills, 0);
    }
}

}  // namespace
}  // namespace Mirefall
