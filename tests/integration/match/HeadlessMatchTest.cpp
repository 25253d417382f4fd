// Complete bot matches, the autoplayer drawing for the local player, through the real frame
// loop on the virtual clock; what must hold at the end of every one of them.

#include <gtest/gtest.h>

#include <string>

#include "app/mirefall/HeadlessMatch.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"

namespace {

using Mirefall::HeadlessMatch;
using Mirefall::MatchOptions;
using Mirefall::MatchReport;

void ExpectInvariants(const MatchReport& r, bool localCanDraw) {
    SCOPED_TRACE(r.ToJson());
    EXPECT_EQ(r.endCount, 1) << "the match must end exactly once";
    EXPECT_NE(r.endCause, "unfinished");
    EXPECT_TRUE(r.hpOnlyFell);
    EXPECT_EQ(r.ghostsLeft, 0) << "every ghost is dead or gone";
    EXPECT_EQ(r.activeGhosts, 0);
    EXPECT_GE(r.localHp, 0);
    EXPECT_GE(r.botHp, 0);
    EXPECT_LE(r.localHp, 3);
    EXPECT_LE(r.botHp, 3);
    const std::string expected = r.localHp > r.botHp   ? "local"
                                 : r.localHp < r.botHp ? "bot"
                                                       : "draw";
    EXPECT_EQ(r.winner, expected);
    if (r.endCause == "hit points") {
        EXPECT_TRUE(r.localHp == 0 || r.botHp == 0);
    }
    if (r.endCause == "time") {
        EXPECT_NEAR(r.lengthSeconds, 180.0, 1.0);
    }
    EXPECT_LE(r.lengthSeconds, 181.0);
    // Machines go off with the hits a barrier takes, two at most per gate.
    EXPECT_EQ(r.localMachines, std::min(2, 3 - r.localHp));
    EXPECT_EQ(r.botMachines, std::min(2, 3 - r.botHp));
    if (localCanDraw) {
        EXPECT_GT(r.localKills, 0);
    }
    EXPECT_GT(r.botKills, 0);
}

TEST(HeadlessMatchTest, CompleteMatchesKeepTheirInvariants) {
    Engine::TemporarySettings settings;
    for (float skill : {0.0f, 0.5f, 1.0f}) {
        for (int32_t seed : {11, 12}) {
            MatchOptions options;
            options.seed = seed;
            options.skill = skill;
            ExpectInvariants(HeadlessMatch::Play(options), skill >= 0.5f);
        }
    }
}

TEST(HeadlessMatchTest, TheSameSeedPlaysTheSameMatch) {
    // Fresh stored settings each time: the bot's learning carries over between matches.
    MatchOptions options;
    options.seed = 2024;
    auto play = [&] {
        Engine::TemporarySettings settings;
        return HeadlessMatch::Play(options).ToJson();
    };
    std::string first = play();
    EXPECT_EQ(first, play());
}

TEST(HeadlessMatchTest, TheBotKeepsWhatItLearnedForTheNextMatch) {
    Engine::TemporarySettings settings;
    MatchOptions options;
    options.seed = 8;
    options.skill = 0.8f;
    HeadlessMatch::Play(options);
    EXPECT_TRUE(Engine::PlayerPrefs::HasKey("FakeAiLearn"));
}

TEST(HeadlessMatchTest, WithoutAnAutoplayerTheBotWinsOnHitPoints) {
    Engine::TemporarySettings settings;
    MatchOptions options;
    options.seed = 5;
    options.autoplay = false;
    MatchReport r = HeadlessMatch::Play(options);
    EXPECT_EQ(r.endCount, 1);
    EXPECT_EQ(r.winner, "bot");
    EXPECT_EQ(r.endCause, "hit points");
    EXPECT_EQ(r.localHp, 0);
    EXPECT_EQ(r.localKills, 0);
    EXPECT_EQ(r.ghostsLeft, 0);
    EXPECT_EQ(r.activeGhosts, 0);
}

}  // namespace
