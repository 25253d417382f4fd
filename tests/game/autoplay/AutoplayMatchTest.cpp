// Complete headless bot matches, the autoplayer drawing against the learning bot through the
// real frame loop: each ends exactly once, hit points only fall, no ghost is left, the result
// follows the hit points, and both players really played.

#include <gtest/gtest.h>

#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/bot/FakeAiLearnStore.h"
#include "tools/balance/BalanceMatch.h"

namespace AutoplayTest {

Balance::BalanceOptions Options(int32_t seed, float skill) {
    Balance::BalanceOptions options;
    options.seed = seed;
    options.skill = skill;
    return options;
}

void ExpectSoundMatch(const Balance::BalanceReport& r) {
    EXPECT_EQ(r.endCount, 1);
    EXPECT_TRUE(r.hpOnlyFell);
    EXPECT_EQ(r.ghostsLeft, 0);
    EXPECT_EQ(r.activeGhosts, 0);
    EXPECT_NE(r.endCause, "unfinished");
    if (r.localHp > r.botHp) {
        EXPECT_EQ(r.winner, "local");
    } else if (r.localHp < r.botHp) {
        EXPECT_EQ(r.winner, "bot");
    }
    if (r.endCause == "hit points") {
        EXPECT_TRUE(r.localHp <= 0 || r.botHp <= 0);
    }
    EXPECT_GT(r.strokes, 5);
    EXPECT_GT(r.localKills, 5);
    EXPECT_GT(r.botShots, 5);
    EXPECT_GT(r.botKills, 5);
    EXPECT_GT(r.lengthSeconds, 20.0);
    EXPECT_LE(r.lengthSeconds, 181.0);
}

TEST(AutoplayMatch, MatchesAtEverySkillEndSoundly) {
    Engine::TemporarySettings settings;
    for (float skill : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(skill);
        Engine::PlayerPrefs::DeleteKey(Corvane::Gameplay::FakeAiLearnStore::Key);
        Balance::BalanceReport r =
            Balance::BalanceMatch::Play(Options(static_cast<int32_t>(7 + skill * 10), skill));
        ExpectSoundMatch(r);
        // Most strokes reach a ghost; the sloppier the hand, the more miss.
        EXPECT_LT(r.localMisses, r.strokes / 4);
    }
}

TEST(AutoplayMatch, TheBotLearnsFromOneMatchAndReplaysInTheNext) {
    Engine::TemporarySettings settings;
    Balance::BalanceReport first = Balance::BalanceMatch::Play(Options(21, 0.5f));
    ExpectSoundMatch(first);
    EXPECT_GT(first.learnedSequences, 0);
    auto stored = Corvane::Gameplay::FakeAiLearnStore::Parse(
        Engine::PlayerPrefs::GetString(Corvane::Gameplay::FakeAiLearnStore::Key));
    ASSERT_TRUE(stored);
    // Saved when the match ended; a bullet still in flight then may have added one since.
    EXPECT_GE(static_cast<int>(stored->size()), first.learnedSequences - 1);
    EXPECT_LE(static_cast<int>(stored->size()), first.learnedSequences);
    Balance::BalanceReport second = Balance::BalanceMatch::Play(Options(22, 0.5f));
    ExpectSoundMatch(second);
    EXPECT_GT(second.botReplayedDelays, 0);
    EXPECT_GE(second.learnedSequences, static_cast<int>(stored->size()));
}

TEST(AutoplayMatch, TheSameSeedPlaysTheSameMatch) {
    Engine::TemporarySettings settings;
    Balance::BalanceReport a = Balance::BalanceMatch::Play(Options(5, 0.5f));
    Engine::PlayerPrefs::DeleteKey(Corvane::Gameplay::FakeAiLearnStore::Key);
    Balance::BalanceReport b = Balance::BalanceMatch::Play(Options(5, 0.5f));
    EXPECT_EQ(a.ToJson(), b.ToJson());
}

}  // namespace AutoplayTest
