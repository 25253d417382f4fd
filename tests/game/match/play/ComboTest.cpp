/*
 * Follows a kill combo from its first kill to its result. Each ComboIncrement raises the count and
 * refills a meter that drains as frames run; when it empties, the owner is told the count and the
 * counter returns to 0. Other tests take that end through the sender, which decides whether this
 * phone asks the spawner for ghosts, and check what the bot and the combo bar are told on the way.
 * PlayRig connects these parts, and a test that calls ComboManagerSetup puts its own recorder in
 * as owner.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/game/match/play/PlayRig.h"

using namespace PlayTest;

namespace {

// Stands in as the combo's owner and notes each ending with the engine time at which it came, so a
// test can measure how long the meter lasted.
struct RecordingOwner final : IComboOwner {
    std::vector<std::pair<int, bool>> ended;
    double endedAt = -1.0;
    void OnPlayerComboEnded(uint8_t count, bool isLocal) override {
        ended.emplace_back(count, isLocal);
        endedAt = Engine::Time::timeAsDouble();
    }
};

struct TimingCase {
    int killsAtOnce;
    double expectedSeconds;
};

class ComboTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ComboTimingTest, DefaultMeterDrainsFasterWithKillsAndTime) {
    PlayRig rig;
    RecordingOwner owner;
    rig.localCombo->ComboManagerSetup(&owner, true);
    double start = Engine::Time::timeAsDouble();
    // No frame runs between the kills, so the meter starts draining with the full count.
    for (int i = 0; i < GetParam().killsAtOnce; ++i)
        rig.localCombo->ComboIncrement();
    rig.runtime.RunWhile([&] { return owner.ended.empty(); }, 10.0, 0.02);
    ASSERT_EQ(owner.ended.size(), 1u);
    EXPECT_EQ(owner.ended[0].first, GetParam().killsAtOnce);
    // The end can only fall on a frame, so the tolerance is a little over one 0.02 s step.
    EXPECT_NEAR(owner.endedAt - start, GetParam().expectedSeconds, 0.03);
    EXPECT_EQ(rig.localCombo->CurrentComboCounter(), 0);
    EXPECT_FALSE(rig.localCombo->IsComboRunning());
}

// One kill: 20, 30, 40 per second for three seconds leave 10, gone 0.2 s into the fourth.
// Five at once: 60 per second leaves 40, then 70 per second: 1.57 s.
INSTANTIATE_TEST_SUITE_P(Defaults, ComboTimingTest,
                         ::testing::Values(TimingCase{1, 3.2}, TimingCase{5, 1.0 + 40.0 / 70.0}));

TEST(ComboManagerTest, LaterKillsRefillButTheDrainKeepsItsAge) {
    PlayRig rig;
    RecordingOwner owner;
    rig.localCombo->ComboManagerSetup(&owner, true);
    double start = Engine::Time::timeAsDouble();
    rig.localCombo->ComboIncrement();
    rig.Frames(100);  // 2 s: meter at 50
    // 20 in the first second and 30 in the second leave 100 - 50.
    EXPECT_NEAR(rig.localCombo->CurrentComboDeductValue(), 50.0f, 0.5f);
    rig.localCombo->ComboIncrement();  // refill to 100, now at 10 + 20 + 20 = 50 per second
    EXPECT_FLOAT_EQ(rig.localCombo->CurrentComboDeductValue(), 100.0f);
    rig.runtime.RunWhile([&] { return owner.ended.empty(); }, 10.0, 0.02);
    ASSERT_EQ(owner.ended.size(), 1u);
    EXPECT_EQ(owner.ended[0].first, 2);
    // 50 in the third second, 60 in the fourth: 2 + 1 + 50/60.
    EXPECT_NEAR(owner.endedAt - start, 3.0 + 50.0 / 60.0, 0.03);
}

TEST(ComboManagerTest, CancelEndsTheComboAtTheNextPhysicsStep) {
    PlayRig rig;
    RecordingOwner owner;
    rig.localCombo->ComboManagerSetup(&owner, true);
    rig.localCombo->ComboIncrement();
    rig.localCombo->ComboIncrement();
    rig.Frames(5);
    // Cancelling does not call the owner itself. The next frame does, with the count of 2 intact.
    rig.localCombo->CancelCombo();
    EXPECT_TRUE(owner.ended.empty());
    rig.Frames(1);
    ASSERT_EQ(owner.ended.size(), 1u);
    EXPECT_EQ(owner.ended[0].first, 2);
    // With no combo running a cancel does nothing.
    rig.localCombo->CancelCombo();
    rig.Frames(5);
    EXPECT_EQ(owner.ended.size(), 1u);
}

TEST(ComboManagerTest, CountIsAByteThatWraps) {
    PlayRig rig;
    // No frame runs in the loop, so the meter cannot end the combo and the 0 comes from 255 + 1 in
    // a byte.
    for (int i = 0; i < 256; ++i)
        rig.localCombo->ComboIncrement();
    EXPECT_EQ(rig.localCombo->CurrentComboCounter(), 0);
}

TEST(ComboManagerTest, BotMatchTellsTheBotAboutEveryStep) {
    PlayRig rig;
    rig.SetBot(true);
    for (int i = 0; i < 3; ++i)
        rig.localCombo->ComboIncrement();
    // The flag is false for the first kill and true for the kills that continue the combo.
    EXPECT_EQ(rig.bot.learned, (std::vector<bool>{false, true, true}));
}

TEST(ComboManagerTest, OrdinaryMatchTellsTheBotNothing) {
    PlayRig rig;
    rig.localCombo->ComboIncrement();
    EXPECT_TRUE(rig.bot.learned.empty());
}

// One row of the decision table: a bot match or not, the match still running or not, whose combo
// ended, its count, and whether ghosts are sent.
struct HalfCase {
    bool bot;
    bool ongoing;
    bool localCombo;
    int count;
    bool sends;
};

class ComboEndHalvesTest : public ::testing::TestWithParam<HalfCase> {};

TEST_P(ComboEndHalvesTest, OnlyTheOwnersPhoneSendsAndOnlyWhileTheMatchRuns) {
    PlayRig rig;
    rig.SetBot(GetParam().bot);
    rig.scene->SetGameOngoing(GetParam().ongoing);
    // Calls the end handler directly, so no meter has to run out. A send needs a running match, a
    // count of at least 2, and a combo that is either local or the bot's.
    rig.comboSender.OnPlayerComboEnded(static_cast<uint8_t>(GetParam().count),
                                       GetParam().localCombo);
    if (!GetParam().sends) {
        EXPECT_TRUE(rig.spawner.combos.empty());
        return;
    }
    ASSERT_EQ(rig.spawner.combos.size(), 1u);
    EXPECT_EQ(rig.spawner.combos[0].first, GetParam().count);
    EXPECT_EQ(rig.spawner.combos[0].second, GetParam().localCombo);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComboEndHalvesTest,
    ::testing::Values(HalfCase{false, true, true, 2, true},    // own combo
                      HalfCase{false, true, true, 1, false},   // a single kill sends nothing
                      HalfCase{false, true, false, 5, false},  // the opponent's phone sends it
                      HalfCase{true, true, false, 5, true},    // the bot's, sent here
                      HalfCase{true, true, false, 1, false},
                      HalfCase{false, false, true, 4, false},  // after the end
                      HalfCase{true, false, false, 4, false}));

TEST(ComboGhostSenderTest, TheOtherPhonesSendingReachesTheSpawnerWithItsStamp) {
    PlayRig rig;
    MessageInfo remote{true, false, 123456};
    EXPECT_TRUE(rig.router.Dispatch({"GhostSendOverBehaviour", {uint8_t{2}}}, remote));
    // Zero is raised to 1, while the 2 before it passes unchanged.
    rig.router.Dispatch({"GhostSendOverBehaviour", {uint8_t{0}}}, remote);
    ASSERT_EQ(rig.spawner.calls.size(), 2u);
    EXPECT_EQ(rig.spawner.calls[0].amount, 2);
    EXPECT_EQ(rig.spawner.calls[0].info.serverTimestamp, 123456);
    EXPECT_EQ(rig.spawner.calls[1].amount, 1);  // every message brings at least one ghost
}

TEST(ComboManagerTest, TwoKillsThroughTheMeterAskForOneSend) {
    PlayRig rig;
    rig.localCombo->ComboIncrement();
    rig.localCombo->ComboIncrement();
    // Two kills at once drain 30, 40, then 50 per second, so the meter is empty after 2.6 s, well
    // inside the 4 s.
    rig.runtime.Simulate(4.0, 0.02);
    ASSERT_EQ(rig.spawner.combos.size(), 1u);
    EXPECT_EQ(rig.spawner.combos[0], std::make_pair(2, true));
    EXPECT_EQ(rig.comboSender.FinishedCombos(true), 1);
}

TEST(ComboBarTest, ShowsTheMeterTheCountAndTheComboPopUps) {
    PlayRig rig;
    std::vector<std::string> sounds;
    rig.comboBar->playSfx = [&](const std::string& s) { sounds.push_back(s); };
    rig.localCombo->ComboIncrement();
    EXPECT_FLOAT_EQ(rig.comboBar->fillAmount, 1.0f);
    // The meter fills at once, but the number waits for its animation.
    EXPECT_EQ(rig.comboBar->comboTextValue, "0");
    // The count appears at the enlarged point: 0.5 s x 0.65.
    rig.runtime.Simulate(0.3, 0.02);
    EXPECT_EQ(rig.comboBar->comboTextValue, "0");
    rig.runtime.Simulate(0.06, 0.02);
    EXPECT_EQ(rig.comboBar->comboTextValue, "1");
    EXPECT_LT(rig.comboBar->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(rig.comboBar->comboTextAnimatorSpeed, 2.0f);

    // The pop-up and the sound come at once with the second kill, while the number still shows 1
    // until its animation gets there. The first kill caused neither.
    rig.localCombo->ComboIncrement();
    ASSERT_EQ(rig.ui->popUpTexts.size(), 1u);
    EXPECT_EQ(rig.ui->popUpTexts[0].text, "Combo x2");
    EXPECT_EQ(rig.ui->popUpTexts[0].size, 70);
    EXPECT_EQ(rig.comboBar->comboTextValue, "1");
    EXPECT_EQ(sounds, std::vector<std::string>{"Combo_2"});

    rig.localCombo->CancelCombo();
    // 0.6 s is enough for both the cancelled combo to end and the number to animate back to 0.
    rig.Frames(30);
    EXPECT_FLOAT_EQ(rig.comboBar->fillAmount, 0.0f);
    EXPECT_EQ(rig.comboBar->comboTextValue, "0");
}

TEST(ComboBarTest, SoundsByCount) {
    // A single kill has no sound, so callers must expect null. Higher counts stop at the sixth
    // sound, as 9 shows.
    EXPECT_EQ(UI::ComboBar::ComboSfx(1), nullptr);
    EXPECT_STREQ(UI::ComboBar::ComboSfx(5), "Combo_5");
    EXPECT_STREQ(UI::ComboBar::ComboSfx(9), "Combo_6");
}

}  // namespace
