// The bot's learning: what the player's combo steps record, its limits, and how it is kept in
// and read back from stored settings.

#include "tests/game/bot/BotRig.h"

namespace BotTest {

TEST_F(BotRig, KillAfterALongPauseRecordsNothingButRestartsTheClock) {
    MakeBot();
    rt.Simulate(3.0, 0.02);  // past maxReactionTime (1.6 s) since the loop set up
    // The interval of about 3 s is over the limit and is dropped, but the kill still becomes the
    // starting point for the next measurement.
    bot->TempAiBehaviourFakeLearn(false);
    EXPECT_TRUE(bot->playerReactionTime.empty());
    EXPECT_NEAR(bot->latestReactionTime, Engine::Time::realtimeSinceStartupAsDouble(), 1e-9);
    rt.Simulate(0.5, 0.02);
    bot->TempAiBehaviourFakeLearn(true);
    // The call continues a combo, yet there is no sequence to append to, so this first interval
    // opens one.
    ASSERT_EQ(bot->playerReactionTime.size(), 1u);
    ASSERT_EQ(bot->playerReactionTime[0].size(), 1u);
    // About 0.5 s counts from the previous kill; from the set-up it would be 3.5 s. The tolerance
    // is just over one 0.02 s frame.
    EXPECT_NEAR(bot->playerReactionTime[0][0], 0.5f, 0.021f);
}

TEST_F(BotRig, ThreeQuickKillsAfterAPauseMakeOneNewSequenceOfTwoIntervals) {
    StoreLearning({{0.5f, 0.6f}, {0.4f}});
    MakeBot();
    rt.Simulate(5.0, 0.02);
    // Five seconds is too long to record, but this kill still marks a new combo: the next interval
    // must open a sequence of its own and not extend the stored {0.4}.
    bot->TempAiBehaviourFakeLearn(false);
    rt.Simulate(0.4, 0.02);
    bot->TempAiBehaviourFakeLearn(true);
    rt.Simulate(0.7, 0.02);
    bot->TempAiBehaviourFakeLearn(true);
    // Two stored sequences plus one new one. Three kills enclose two intervals, 0.4 and 0.7, and
    // both land in the new sequence.
    ASSERT_EQ(bot->playerReactionTime.size(), 3u);
    EXPECT_EQ(bot->playerReactionTime[0], (std::vector<float>{0.5f, 0.6f}));
    EXPECT_EQ(bot->playerReactionTime[1], std::vector<float>{0.4f});
    ASSERT_EQ(bot->playerReactionTime[2].size(), 2u);
    EXPECT_NEAR(bot->playerReactionTime[2][0], 0.4f, 0.021f);
    EXPECT_NEAR(bot->playerReactionTime[2][1], 0.7f, 0.021f);
}

TEST_F(BotRig, AQuickComboStartRecordsItsIntervalInANewSequence) {
    MakeBot();
    bot->TempAiBehaviourFakeLearn(false);  // within maxReactionTime of the set-up
    rt.Simulate(0.3, 0.02);
    bot->TempAiBehaviourFakeLearn(false);
    // Each call with false opens a sequence: the first holds the short time since the set-up, the
    // second the 0.3 s between the two kills.
    ASSERT_EQ(bot->playerReactionTime.size(), 2u);
    EXPECT_EQ(bot->playerReactionTime[0].size(), 1u);
    EXPECT_EQ(bot->playerReactionTime[1].size(), 1u);
}

TEST_F(BotRig, TheFiftyFirstSequencePushesOutTheOldest) {
    ReactionSequences stored;
    for (int i = 0; i < 50; ++i)
        stored.push_back({0.1f + 0.01f * static_cast<float>(i)});
    StoreLearning(stored);
    MakeBot();
    ASSERT_EQ(bot->playerReactionTime.size(), 50u);
    rt.Simulate(0.2, 0.02);
    bot->TempAiBehaviourFakeLearn(false);
    ASSERT_EQ(bot->playerReactionTime.size(), 50u);
    // The stored values start at 0.10, 0.11 and so on. Once 0.10 is pushed out, 0.11 is the
    // oldest, and the new 0.2 goes to the back.
    EXPECT_FLOAT_EQ(bot->playerReactionTime.front()[0], 0.11f);
    EXPECT_NEAR(bot->playerReactionTime.back()[0], 0.2f, 0.021f);
    // Steps of a running combo never drop a sequence.
    for (int i = 0; i < 5; ++i) {
        rt.Simulate(0.2, 0.02);
        bot->TempAiBehaviourFakeLearn(true);
    }
    EXPECT_EQ(bot->playerReactionTime.size(), 50u);
    EXPECT_FLOAT_EQ(bot->playerReactionTime.front()[0], 0.11f);
    // One interval from the combo's start plus five from its steps, all in the same sequence,
    // which is why the count of sequences stays at 50.
    EXPECT_EQ(bot->playerReactionTime.back().size(), 6u);
}

TEST_F(BotRig, SavedLearningIsReadByTheNextBotMatch) {
    MakeBot();
    // The opening kill comes 0.5 s after the set-up, within the limit, so it records an interval
    // too: three calls give one sequence of three.
    for (bool combo : {false, true, true}) {
        rt.Simulate(0.5, 0.02);
        bot->TempAiBehaviourFakeLearn(combo);
    }
    bot->SaveTempAiBehaviourFakeLearn();
    // A copy in memory to hold against the text read back; the comparison allows 1e-4 for the
    // rounding of the written numbers.
    ReactionSequences learned = bot->playerReactionTime;
    settings.Reopen();  // as after a restart of the game
    auto stored = FakeAiLearnStore::Parse(Engine::PlayerPrefs::GetString(FakeAiLearnStore::Key));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    ASSERT_EQ((*stored)[0].size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR((*stored)[0][i], learned[0][i], 1e-4f);
    // Turns the old bot off before MakeBot points bot at a new one, whose single sequence can only
    // have come from the stored text.
    bot->gameObject().SetActive(false);
    MakeBot();
    EXPECT_EQ(bot->playerReactionTime.size(), 1u);
}

TEST_F(BotRig, UnreadableStoredLearningLeavesDefaultDelaysOnly) {
    Engine::PlayerPrefs::SetString(FakeAiLearnStore::Key, "[[0.5, \"fast\"]]");
    lanes.ghosts[0] = {0.3f};
    MakeBot();
    // One bad element refuses the whole text; the readable 0.5 beside it is not kept either.
    EXPECT_TRUE(bot->playerReactionTime.empty());
    RunDecisions(20);
    EXPECT_EQ(bot->Stats().replayedDelays, 0);
}

TEST(FakeAiLearnStore, ParsesOnlyArraysOfArraysOfNumbers) {
    struct Case {
        const char* text;
        // Tells a valid but empty store ("[]") from text that is refused; expected counts only
        // when this is true.
        bool readable;
        ReactionSequences expected;
    };
    const Case cases[] = {
        {"[[0.52, 0.61], [0.48]]", true, {{0.52f, 0.61f}, {0.48f}}},
        {"[]", true, {}},
        {"[[], [0.3]]", true, {{0.3f}}},  // nothing to replay in an empty one
        {"", false, {}},
        {"not json", false, {}},
        {"{\"a\": [1]}", false, {}},
        {"[0.5, 0.6]", false, {}},
        {"[[0.5], 0.6]", false, {}},
        {"[[0.5, \"x\"]]", false, {}},
        {"[[0.5, null]]", false, {}},
        {"[[-0.5]]", false, {}},
        {"[[0.5]", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = FakeAiLearnStore::Parse(c.text);
        // Must be an ASSERT: it leaves the test on a mismatch, before the optional is dereferenced
        // without a value.
        ASSERT_EQ(parsed.has_value(), c.readable);
        if (c.readable) {
            EXPECT_EQ(*parsed, c.expected);
        }
    }
}

TEST(FakeAiLearnStore, KeepsTheNewestFiftyAndRoundTrips) {
    ReactionSequences many;
    for (int i = 0; i < 60; ++i)
        many.push_back({static_cast<float>(i) * 0.01f, 0.25f});
    auto parsed = FakeAiLearnStore::Parse(FakeAiLearnStore::Format(many));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 50u);
    // Of the sixty sequences, numbers 0 to 9 are dropped, so the first one left is number 10, with
    // 10 * 0.01 = 0.10.
    EXPECT_FLOAT_EQ((*parsed)[0][0], 0.10f);
    EXPECT_EQ(FakeAiLearnStore::Format({{0.52f, 0.61f}, {0.48f}}), "[[0.52,0.61],[0.48]]");
}

}  // namespace BotTest
