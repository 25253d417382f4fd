// The bot loop: delays, misses, waiting for targets, lane choice, the SingleNote volley, and
// doing nothing outside bot matches or outside the match.

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/game/bot/BotRig.h"

namespace BotTest {

namespace {
// Fifty sequences of three intervals whose values say where they came from.
ReactionSequences CodedSequences(size_t count = 50) {
    ReactionSequences sequences;
    for (size_t s = 0; s < count; ++s) {
        std::vector<float> sequence;
        // Sequence 7, position 2 becomes 0.2 + 0.07 + 0.002 = 0.272. Positions must stay below 10,
        // or they would run into the digit that holds the sequence.
        for (size_t p = 0; p < 3; ++p)
            sequence.push_back(0.2f + 0.01f * s + 0.001f * p);
        sequences.push_back(sequence);
    }
    return sequences;
}
// Undoes CodedSequences: 0.272 gives code 72, so sequence 7, position 2. Rounding matters because
// a float difference can land just under 72, and plain truncation would then name the wrong
// position.
std::pair<int, int> Decode(float delay) {
    int code = static_cast<int>(std::lround((delay - 0.2f) * 1000.0f));
    return {code / 10, code % 10};
}
}  // namespace

TEST_F(BotRig, WithoutLearningEveryDelayIsDefaultAndNeverMissed) {
    lanes.ghosts[1] = {0.2f};
    // The miss rate is 100 and still no decision may miss: with nothing stored, the rate must not
    // touch default delays.
    MakeBot(100.0f);
    RunDecisions(60);
    for (const auto& d : decisions) {
        EXPECT_FALSE(d.replayed);
        EXPECT_FALSE(d.missed);
        EXPECT_GE(d.delay, 0.8f);
        EXPECT_LE(d.delay, 1.6f);
        EXPECT_EQ(d.lanesFired, std::vector<int>{1});
    }
    EXPECT_EQ(bot->Stats().misses, 0);
    EXPECT_FALSE(shooter.localShots);
}

TEST_F(BotRig, ShotsComeOneDelayApart) {
    lanes.ghosts[0] = {0.1f};
    MakeBot();
    RunDecisions(12, 0.01);
    ASSERT_GE(shooter.shots.size(), 12u);
    // The delay of decision i runs between shots i - 1 and i. The indices match because a miss
    // rate of 0 gives one shot per decision. The tolerance is two 0.01 s steps plus a little
    // slack.
    for (size_t i = 1; i < 12; ++i) {
        double gap = shooter.shots[i].time - shooter.shots[i - 1].time;
        EXPECT_NEAR(gap, decisions[i].delay, 0.021) << "shot " << i;
    }
}

TEST_F(BotRig, FiftySequencesAlwaysReplayAndMissAtTheConfiguredRate) {
    struct Case {
        float missRate;
        double low, high;
    };
    // At 30 percent, 300 decisions should miss about 90; the bounds of 0.24 and 0.36 allow 72 to
    // 108 for chance. The rates 0 and 100 leave no room at all.
    for (Case c : {Case{0.0f, 0.0, 0.0}, Case{100.0f, 1.0, 1.0}, Case{30.0f, 0.24, 0.36}}) {
        SCOPED_TRACE(c.missRate);
        // The rig outlives each case and RunDecisions counts from the size of this list, so
        // leftovers would end the next run at once.
        decisions.clear();
        shooter.shots.clear();
        StoreLearning(CodedSequences());
        lanes.ghosts[2] = {0.4f};
        MakeBot(c.missRate);
        RunDecisions(300, 0.02);
        int missed = 0;
        for (const auto& d : decisions) {
            EXPECT_TRUE(d.replayed);
            missed += d.missed ? 1 : 0;
            EXPECT_EQ(d.lanesFired.empty(), d.missed);
        }
        double share = static_cast<double>(missed) / static_cast<double>(decisions.size());
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
        // The next case makes another bot on the same runtime; if this one stayed active, both
        // would add to the same decisions.
        bot->gameObject().SetActive(false);
    }
}

TEST_F(BotRig, ReplayReadsSequencesInOrderFromTheSecondInterval) {
    StoreLearning(CodedSequences());
    lanes.ghosts[0] = {0.1f};
    MakeBot();
    RunDecisions(40, 0.01);
    auto [firstSequence, firstPosition] = Decode(decisions[0].delay);
    // The very first replayed delay is already at position 1, so the opening interval of that
    // sequence is skipped.
    EXPECT_EQ(firstPosition, 1);
    auto previous = std::pair{firstSequence, firstPosition};
    for (size_t i = 1; i < decisions.size(); ++i) {
        auto now = Decode(decisions[i].delay);
        // Each sequence has positions 0 to 2, so below 2 the same sequence must go on by one step.
        if (previous.second < 2)
            EXPECT_EQ(now, std::pair(previous.first, previous.second + 1)) << i;
        else
            EXPECT_EQ(now.second, 0) << i;  // past the end: a new sequence from its start
        previous = now;
    }
}

TEST_F(BotRig, TwentyFiveSequencesGiveADefaultDelayAboutHalfTheTime) {
    StoreLearning(CodedSequences(25));
    lanes.ghosts[3] = {0.5f};
    MakeBot();
    RunDecisions(400, 0.02);
    int defaults = bot->Stats().defaultDelays;
    int total = defaults + bot->Stats().replayedDelays;
    // Fifty sequences make replay certain, so 25 should replay about half the draws. For a total
    // of 400 the default delays must number between 160 and 240.
    EXPECT_GT(defaults, total * 40 / 100);
    EXPECT_LT(defaults, total * 60 / 100);
}

TEST_F(BotRig, WaitsForAGhostWithoutANewDelay) {
    MakeBot();
    // Five seconds outlast the longest delay of 1.6 s, so the bot is already waiting for a target
    // when the ghost appears.
    rt.Simulate(5.0, 0.02);
    EXPECT_TRUE(shooter.shots.empty());
    EXPECT_EQ(bot->Stats().defaultDelays, 1);  // one delay drawn, then polling
    double appeared = Engine::Time::timeAsDouble();
    lanes.ghosts[2] = {0.0f};
    rt.Simulate(0.3, 0.02);
    ASSERT_EQ(shooter.shots.size(), 1u);
    // The limit is well under the shortest delay of 0.8 s, so the shot can't have waited for a
    // second one.
    EXPECT_LE(shooter.shots[0].time - appeared, 0.27);
    EXPECT_EQ(shooter.shots[0].lane, 2);
}

TEST_F(BotRig, DoesNothingOutsideABotMatch) {
    session.bot = false;
    // Learning is stored on purpose: the empty list further down then shows that it was not
    // loaded, not that there was nothing to load.
    StoreLearning(CodedSequences());
    lanes.ghosts[0] = {0.5f};
    MakeBot();
    rt.Simulate(10.0, 0.05);
    EXPECT_TRUE(shooter.shots.empty());
    EXPECT_FALSE(bot->LoopRunning());
    EXPECT_TRUE(bot->playerReactionTime.empty());
    bot->TempAiBehaviourFakeLearn(false);
    bot->TempAiBehaviourFakeLearn(true);
    EXPECT_TRUE(bot->playerReactionTime.empty());
    // This marker would be overwritten if saving went ahead outside a bot match.
    Engine::PlayerPrefs::SetString(FakeAiLearnStore::Key, "kept");
    bot->SaveTempAiBehaviourFakeLearn();
    EXPECT_EQ(Engine::PlayerPrefs::GetString(FakeAiLearnStore::Key), "kept");
}

TEST_F(BotRig, HoldsFireBeforeAndAfterTheMatch) {
    session.ongoing = false;
    lanes.ghosts[1] = {0.5f};
    MakeBot();
    rt.Simulate(5.0, 0.05);
    EXPECT_TRUE(shooter.shots.empty());
    session.ongoing = true;
    rt.Simulate(2.0, 0.05);
    EXPECT_FALSE(shooter.shots.empty());
    session.ongoing = false;
    size_t fired = shooter.shots.size();
    // Ten seconds hold six of the longest delays, so a bot that still fired would raise the count.
    rt.Simulate(10.0, 0.05);
    EXPECT_EQ(shooter.shots.size(), fired);
    EXPECT_TRUE(bot->LoopRunning());  // still polling
}

TEST_F(BotRig, FiresAtTheLaneWhoseLeadingGhostIsNearestItsBarrier) {
    MakeBot();
    session.ongoing = false;
    lanes.ghosts[0] = {0.3f, 0.1f};
    lanes.ghosts[2] = {0.7f};
    bot->UpdateLaneGhostAvailability();
    auto withGhost = bot->GetLanesWithGhost();
    EXPECT_EQ(withGhost, (std::vector<uint8_t>{0, 2}));
    // Repeated so that a random pick can't pass by luck: lane 2 leads with 0.7 against 0.3 in lane
    // 0.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bot->GetLaneToShootAt(withGhost), 2);
    lanes.ghosts[0] = {0.7f};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bot->GetLaneToShootAt(withGhost), 0) << "first wins a tie";
}

TEST_F(BotRig, GhostsThatHaveNotMovedLeaveTheChoiceToChance) {
    MakeBot();
    lanes.ghosts[1] = {0.0f};
    lanes.ghosts[3] = {0.0f};
    bot->UpdateLaneGhostAvailability();
    std::set<int> chosen;
    // With all progress at zero no lane leads, and the rule that the first wins a tie does not
    // apply. Sixty picks make it very unlikely that one of two evenly drawn lanes never turns up.
    for (int i = 0; i < 60; ++i)
        chosen.insert(bot->GetLaneToShootAt(bot->GetLanesWithGhost()));
    EXPECT_EQ(chosen, (std::set<int>{1, 3}));
}

TEST_F(BotRig, SingleNotePowerUpFiresAtEveryLaneWithAGhost) {
    lanes.ghosts[0] = {0.2f};
    lanes.ghosts[1] = {0.6f};
    lanes.ghosts[3] = {0.1f};
    shooter.weapon = WeaponType::SingleNote;
    shooter.powerUpActive = true;
    MakeBot();
    RunDecisions(1);
    EXPECT_EQ(decisions[0].lanesFired, (std::vector<int>{0, 1, 3}));
    shooter.powerUpActive = false;
    // RunDecisions takes a total, so 2 means one more decision. The weapon is still SingleNote,
    // but with the power-up off only the lane with the 0.6 ghost is shot at.
    RunDecisions(2);
    EXPECT_EQ(decisions[1].lanesFired, std::vector<int>{1});
}

TEST_F(BotRig, RestartingTheBotStopsThePreviousLoop) {
    lanes.ghosts[0] = {0.2f};
    MakeBot();
    // If the first loop survived the restart, shots from two loops would interleave and some gaps
    // would fall below the shortest delay.
    bot->gameObject().SetActive(false);
    bot->gameObject().SetActive(true);
    rt.Simulate(20.0, 0.02);
    // One loop: shots stay at least the shortest default delay apart.
    for (size_t i = 1; i < shooter.shots.size(); ++i)
        EXPECT_GE(shooter.shots[i].time - shooter.shots[i - 1].time, 0.79);
    // Guards against the loop above passing for lack of shots: 20 s hold twelve delays of 1.6 s.
    EXPECT_GT(shooter.shots.size(), 10u);
}

}  // namespace BotTest
