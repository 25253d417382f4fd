// The first-run match's bot: uniform delays only, its own miss rate, nothing learned, and the
// easy opponent's stop after the volley that reaches the configured kill count.

#include <gtest/gtest.h>

#include "game/bot/BotBehaviour_Tutorial.h"
#include "tests/game/bot/BotRig.h"

using namespace BotTest;

namespace {

// Reuses the fakes and decision list of BotRig but makes its own component, so the inherited bot
// pointer stays null and tests go through tutorial instead.
class BotBehaviour_TutorialTest : public BotRig {
  protected:
    // The miss rate goes straight into the component's field here. The name and ghostKill feed the
    // stop rule: only "Easy" with a running volley ends at the count. The two frames at the end
    // let the loop set itself up before the test goes on.
    BotBehaviour_Tutorial* MakeTutorialBot(float missRate, std::string name, int ghostKill) {
        auto* object = Engine::GameObject::Create("Bot");
        tutorial = object->AddComponent<BotBehaviour_Tutorial>();
        tutorial->minReactionTime = 0.8f;
        tutorial->maxReactionTime = 1.6f;
        tutorial->botMissRate = missRate;
        tutorial->laneManager = &lanes;
        tutorial->playerBehaviour = &shooter;
        tutorial->gameScene = &session;
        tutorial->configuredGhostKill = [ghostKill] { return ghostKill; };
        tutorial->playerManagerInst = [name] { return name; };
        tutorial->OnDecision = [this](const BotDecision& d) { decisions.push_back(d); };
        rt.RunFrame(0.02);
        rt.RunFrame(0.02);
        return tutorial;
    }
    // One ghost per lane at equal progress: a volley then fires four shots and a normal decision
    // one. The fake shooter removes no ghosts, so the lanes stay filled for the whole run.
    void FillLanes() {
        for (auto& lane : lanes.ghosts)
            lane = {0.3f};
    }
    BotBehaviour_Tutorial* tutorial = nullptr;
};

TEST_F(BotBehaviour_TutorialTest, WithNoMissRateFiresAfterEveryDelay) {
    // Stored learning is there, and ignored: every delay is a default one.
    StoreLearning(ReactionSequences(50, std::vector<float>{0.05f, 0.05f}));
    FillLanes();
    MakeTutorialBot(0.0f, "Tutorial", 15);
    RunDecisions(40);
    // A replayed interval would show up as 0.05, far below the lower bound, so the range check
    // also proves that the stored sequences were ignored.
    for (const BotDecision& d : decisions) {
        EXPECT_FALSE(d.missed);
        EXPECT_GE(d.delay, 0.8f);
        EXPECT_LE(d.delay, 1.6f);
        EXPECT_EQ(d.lanesFired.size(), 1u);
    }
    // Forty single shots count as forty kills. That is well past 15, yet the bot named "Tutorial"
    // goes on.
    EXPECT_EQ(tutorial->ghostKilled, 40);
    EXPECT_EQ(tutorial->tutorial1GhostKill, 15);
    // It neither learns nor saves.
    tutorial->TempAiBehaviourFakeLearn(true);
    tutorial->SaveTempAiBehaviourFakeLearn();
    EXPECT_TRUE(tutorial->playerReactionTime.empty());
}

TEST_F(BotBehaviour_TutorialTest, MissesAtItsAuthoredRate) {
    FillLanes();
    MakeTutorialBot(100.0f, "Tutorial", 15);
    RunDecisions(20);
    // Nothing is stored here, yet every decision misses: unlike the ordinary bot, this one applies
    // its miss rate to default delays.
    for (const BotDecision& d : decisions)
        EXPECT_TRUE(d.missed);
    EXPECT_TRUE(shooter.shots.empty());
    EXPECT_EQ(tutorial->ghostKilled, 0);
}

TEST_F(BotBehaviour_TutorialTest, StopsAfterTheVolleyThatReachesTheKillCount) {
    struct Case {
        const char* name;
        bool volley;  // SingleNote running
        bool stops;
        int shotsAtStop;
    } cases[] = {
        {"Easy", true, true, 16},  // four volleys of four: 16 >= 15
        {"Easy", false, false, 0},
        {"Tutorial", true, false, 0},
    };
    for (const Case& c : cases) {
        // The previous case's entries must go first, since the run below stops at thirty decisions
        // in this list.
        decisions.clear();
        shooter.shots.clear();
        shooter.weapon = c.volley ? WeaponType::SingleNote : WeaponType::Default;
        shooter.powerUpActive = c.volley;
        FillLanes();
        BotBehaviour_Tutorial* bot = MakeTutorialBot(0.0f, c.name, 15);
        // Thirty delays of at most 1.6 s fit in a minute.
        rt.RunWhile([&] { return decisions.size() < 30; }, 60.0, 0.05);
        if (c.stops) {
            EXPECT_FALSE(bot->gameObject().activeSelf()) << c.name;
            // The run could have gone on to thirty decisions, so a list of exactly four shows that
            // none followed the stop.
            EXPECT_EQ(decisions.size(), 4u) << c.name;
            EXPECT_EQ(bot->ghostKilled, c.shotsAtStop) << c.name;
            EXPECT_EQ(static_cast<int>(shooter.shots.size()), c.shotsAtStop) << c.name;
        } else {
            EXPECT_TRUE(bot->gameObject().activeSelf()) << c.name;
            // Thirty decisions bring at least thirty kills, twice the configured 15, so reaching
            // the count is not enough without both the name and the volley.
            EXPECT_GE(bot->ghostKilled, 30) << c.name;
            // Keeps this bot from adding decisions to the next case.
            bot->gameObject().SetActive(false);
        }
    }
}

TEST_F(BotBehaviour_TutorialTest, WaitsForGhostsAndForTheMatch) {
    session.ongoing = false;
    MakeTutorialBot(0.0f, "Tutorial", 15);
    // The condition stays true, so the full five seconds pass, enough for three of the longest
    // delays.
    rt.RunWhile([] { return true; }, 5.0, 0.05);
    EXPECT_TRUE(decisions.empty());
    session.ongoing = true;
    rt.RunWhile([] { return true; }, 5.0, 0.05);
    EXPECT_TRUE(decisions.empty());  // no ghosts yet
    lanes.ghosts[2] = {0.7f};
    lanes.ghosts[0] = {0.3f};
    RunDecisions(1);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0].lanesFired, std::vector<int>{2});
}

}  // namespace
