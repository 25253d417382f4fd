/*
 * Checks how a button turns taps into clicks: a tap blocks further input at once, the listeners
 * run a short delay later, and a tap inside the block is dropped. The fixture builds one button
 * whose listener notes the time of each click, so tests can count clicks or compare their times
 * with the taps. Because of the delay, the clock has to run on after a tap before a click is
 * looked for.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Prefabs.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;

namespace {

class AnimatedButtonTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        Engine::GameObject* canvas = UiPrefabs::BuildCanvas("Menu", 0);
        button = UiPrefabs::BuildButton(canvas, "PlayButton", "General/OK");
        button->onClick().Add([this] { clicks.push_back(Engine::Time::timeAsDouble()); });
        Frames(1);
    }
    // The time is counted from t0, which the test must set first. Only the remainder is run:
    // TapAt(0.6) at 0.5 s waits 0.1 s.
    void TapAt(double t) {
        RunFor(t - (Engine::Time::timeAsDouble() - t0));
        TapOn(button->gameObject());
    }

    AnimatedButton* button = nullptr;
    std::vector<double> clicks;
    double t0 = 0.0;
};

TEST_F(AnimatedButtonTest, SecondTapWithinTheBlockIsIgnoredALaterOneCounts) {
    t0 = Engine::Time::timeAsDouble();
    TapOn(button->gameObject());
    EXPECT_TRUE(button->blockInput());
    EXPECT_TRUE(clicks.empty());  // not yet: 0.1 s later
    TapAt(0.3);
    RunFor(0.2);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0] - t0, AnimatedButton::ClickDelay, UiRig::Frame + 1e-6);
    TapAt(0.6);
    RunFor(0.2);
    ASSERT_EQ(clicks.size(), 2u);
    // Allows two frames, not one: the tap itself may land a frame late, and so may its click.
    EXPECT_NEAR(clicks[1] - t0, 0.6 + AnimatedButton::ClickDelay, 2 * UiRig::Frame);
}

TEST_F(AnimatedButtonTest, ReEnablingEndsTheBlock) {
    TapOn(button->gameObject());
    RunFor(0.2);
    // After 0.2 s the block would still hold, as the tap at 0.3 s in the test above shows, so it
    // is the switching off and on that ends it.
    button->gameObject().SetActive(false);
    button->gameObject().SetActive(true);
    EXPECT_FALSE(button->blockInput());
    TapOn(button->gameObject());
    RunFor(0.2);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(AnimatedButtonTest, DroppedTaps) {
    // A tap with the right button must neither click nor start the block.
    Engine::EventSystem::Current().Tap(
        button->gameObject().GetComponent<Engine::RectTransform>()->GetCanvasRect().center(), 0,
        Engine::PointerButton::Right);
    button->interactable = false;
    TapOn(button->gameObject());
    RunFor(0.3);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(button->blockInput());
}

TEST_F(AnimatedButtonTest, ClickIsLoggedWithParentAndPlaysThePressedAnimation) {
    TapOn(button->gameObject());
    auto* animator = button->GetComponent<Engine::Animator>();
    Frames(1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Press");
    RunFor(0.2);
    EXPECT_EQ(button->clickLogText(), "BtnClick - Menu:PlayButton");
    EXPECT_TRUE(log.Contains("BtnClick - Menu:PlayButton"));
}

TEST_F(AnimatedButtonTest, ButtonWithoutParentLogsItsOwnName) {
    Engine::GameObject* lone = UiPrefabs::BuildCanvas("Lone", 1);
    auto* b = lone->AddComponent<AnimatedButton>();
    Frames(1);
    EXPECT_EQ(b->clickLogText(), "BtnClick - Lone");
}

}  // namespace
