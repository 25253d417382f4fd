/*
 * Steps the match clock and the countdown before it on virtual time, mostly in frames of 0.02 s,
 * so that seconds can be checked as frame counts. The countdown ends by starting the match clock;
 * the clock ends by sending a message to both phones, which ends the match and, after a wait,
 * uploads the score. Real time and physics steps can part, as they do in the background, and the
 * clock then has to follow real time.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/localisation/Localisation.h"
#include "tests/game/match/play/PlayRig.h"

using namespace PlayTest;

namespace {

// The text cuts fractions off instead of rounding: 179.98 reads 02:59 and 0.5 reads 00:00.
struct ClockCase {
    float secondsLeft;
    const char* text;
};

class ClockTextTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, MinutesAndSecondsWithTwoDigits) {
    EXPECT_EQ(UI::InGameTimer::FormatClock(GetParam().secondsLeft), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockTextTest,
                         ::testing::Values(ClockCase{180.0f, "03:00"}, ClockCase{179.98f, "02:59"},
                                           ClockCase{9.0f, "00:09"}, ClockCase{60.0f, "01:00"},
                                           ClockCase{0.5f, "00:00"}, ClockCase{3599.0f, "59:59"}));

TEST(InGameTimerTest, CountsDownOnThePhysicsStepAndEndsTheMatchOnBothPhones) {
    PlayRig rig;
    FakeUploadClient client;
    rig.end->scoreUploadClient = &client;
    rig.clock->StartTimer();
    EXPECT_EQ(rig.clock->inGameTimerValue, "03:00");
    rig.Frames(1);
    EXPECT_EQ(rig.clock->inGameTimerValue, "02:59");
    rig.Frames(8549);  // 171 s in all
    EXPECT_EQ(rig.clock->inGameTimerValue, "00:09");
    EXPECT_EQ(rig.sender.CountSent("EndGameOnTimerEnd"), 0);

    rig.runtime.RunWhile([&] { return rig.sender.CountSent("EndGameOnTimerEnd") == 0; }, 10.0,
                         0.02);
    ASSERT_EQ(rig.sender.CountSent("EndGameOnTimerEnd"), 1);
    EXPECT_EQ(rig.sender.SentMessages().back().target, MessageTarget::All);
    // The rig's constructor has already run one 0.02 s frame, so 180 s of play end near 180.02;
    // the other 0.02 is one more step.
    EXPECT_NEAR(Engine::Time::timeAsDouble(), 180.02 + 0.02, 0.05);
    EXPECT_FALSE(rig.Ongoing());
    ASSERT_EQ(rig.ui->popUpTexts.size(), 1u);
    EXPECT_EQ(rig.ui->popUpTexts[0].text, Engine::Localisation::Get("InGame/InGameTimesUpHeader"));
    EXPECT_EQ(rig.ui->popUpTexts[0].size, 100);

    // The upload waits one second after the time's-up text.
    rig.runtime.Simulate(0.9, 0.02);
    EXPECT_TRUE(client.requests.empty());
    // 0.9 s and 0.2 s make 1.1 s, just past the wait.
    rig.runtime.Simulate(0.2, 0.02);
    EXPECT_EQ(client.requests.size(), 1u);
}

TEST(InGameTimerTest, AfterLosingTheFocusTheClockCatchesUpWithRealTime) {
    PlayRig rig;
    rig.clock->StartTimer();
    rig.Frames(50);  // 1 s
    rig.runtime.NotifyApplicationFocus(false);
    // 30 s in the background: real time moves, physics steps do not.
    static_cast<Engine::VirtualClock&>(rig.runtime.clock()).Advance(30.0);
    rig.Frames(2);
    // 1 s played and 30 s away make 31 s; the tolerance covers the two frames run since.
    EXPECT_NEAR(rig.clock->TimeLeft(), 180.0f - 31.0f, 0.5f);
}

TEST(InGameTimerTest, StopTimerKeepsTheClockWhereItIs) {
    PlayRig rig;
    rig.clock->StartTimer();
    rig.Frames(100);
    rig.clock->StopTimer();
    float left = rig.clock->TimeLeft();
    rig.Frames(100);
    EXPECT_FLOAT_EQ(rig.clock->TimeLeft(), left);
    EXPECT_FALSE(rig.clock->IsRunning());
}

TEST(GameStartTimerTest, CountsTheSecondsToTheStartThenStartsTheMatchClock) {
    PlayRig rig;
    auto* display = Engine::GameObject::Create("Digits", rig.root);
    // Hidden first, so that the check after the start proves the countdown turned it on.
    display->SetActive(false);
    rig.startTimer->timerDisplay = display;
    double now = Engine::Time::timeAsDouble();
    rig.ui->StartCountdownTimer(now + 3.0, now);
    EXPECT_TRUE(display->activeSelf());
    std::vector<std::string> shown{rig.startTimer->timerTextValue};
    int steps = 0;
    // The limit of 400 steps, 8 s, keeps a countdown that does not end from hanging the test.
    while (rig.startTimer->IsCounting() && steps < 400) {
        rig.Frames(1);
        ++steps;
        // Adds a text when it changes, so 150 frames shrink to the three digits shown.
        if (shown.back() != rig.startTimer->timerTextValue)
            shown.push_back(rig.startTimer->timerTextValue);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(rig.startTimer->enlargePlays, 3);
    // The same steps as the spawner's wait: 3 s of 0.02 s steps.
    EXPECT_NEAR(steps, 150, 1);
    EXPECT_FALSE(display->activeSelf());
    EXPECT_TRUE(rig.clock->IsRunning());
    EXPECT_EQ(rig.clock->inGameTimerValue, "03:00");
}

TEST(GameStartTimerTest, StartFarAheadReadsAsAWrapAndEndsAtOnce) {
    PlayRig rig;
    bool done = false;
    // The start lies WrapDifference + 5 s ahead of now, beyond the limit, so the callback runs
    // inside this call without a frame.
    rig.startTimer->StartTimer(UI::GameStartTimer::WrapDifference + 10.0, 5.0,
                               [&] { done = true; });
    EXPECT_TRUE(done);
}

TEST(GameStartTimerTest, NowFarAheadShiftsTheStart) {
    PlayRig rig;
    bool done = false;
    // The start becomes start + now, so the countdown runs start seconds.
    rig.startTimer->StartTimer(1.0, UI::GameStartTimer::WrapDifference + 1.0, [&] { done = true; });
    // 40 frames are 0.8 s, short of the 1 s countdown; 20 more make 1.2 s and pass it.
    rig.Frames(40);
    EXPECT_FALSE(done);
    rig.Frames(20);
    EXPECT_TRUE(done);
}

}  // namespace
