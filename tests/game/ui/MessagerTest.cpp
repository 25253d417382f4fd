/*
 * Drives the message box through real taps and checks what it shows, which action runs and when it
 * closes. Requests made through the static calls wait in line: one box is shown, and the next
 * takes over after it has been answered. Boxes close either with a fade of the blocker or, when
 * asked for without one, in the frame of the click. Actions may ask for another box while the
 * current one is closing, and several tests guard that case. Button clicks are handled after a
 * delay, so tests must let time run between a tap and its result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Prefabs.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/Messager.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;

namespace {

class MessagerTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first, since the box is built inside the running framework.
        UiFrameworkTest::SetUp();
        Engine::Prefabs::Instantiate(Engine::Prefab(&UiPrefabs::BuildMessager));
        box = Messager::instance();
        ASSERT_NE(box, nullptr);
        RunFor(0.5);  // the closing run on creation settles
        // Drops what set-up logged, so that later searches of the log find only entries made by
        // the test.
        log.Clear();
    }

    // Reads the object on screen, while Messager::IsShowing() tells the state of the box. Tests
    // compare both, as they could disagree.
    bool BoxVisible() const { return box->objectToggle->activeSelf(); }
    std::string Title() const { return box->messageTitle->text(); }
    // Taps a button and runs until its click has been handled.
    void Answer(AnimatedButton& button) {
        TapOn(button.gameObject());
        // A click takes effect ClickDelay after the tap. The extra frame makes sure the delay has
        // run out.
        RunFor(AnimatedButton::ClickDelay + UiRig::Frame);
    }

    Messager* box = nullptr;
};

TEST_F(MessagerTest, StartsHiddenWithTheAuthoredLabel) {
    EXPECT_FALSE(Messager::IsShowing());
    EXPECT_FALSE(BoxVisible());
    EXPECT_FALSE(box->uiBlockerImage->gameObject().activeSelf());
    EXPECT_EQ(box->defaultAffirmativeBtnTerm(), "General/OK");
    EXPECT_NEAR(box->uiBlockerDefaultAlpha(), UiPrefabs::BlockerAlpha, 1e-6);
}

TEST_F(MessagerTest, TwoRequestsInOneFrameShowOneAfterTheOtherWithoutHiding) {
    int firstYes = 0, secondYes = 0;
    Messager::ShowMessage("First", "one", [&] { ++firstYes; });
    Messager::ShowMessage("Second", "two", [&] { ++secondYes; });
    Frames(1);
    EXPECT_TRUE(Messager::IsShowing());
    EXPECT_EQ(Title(), "First");
    // The second request must not replace the first, even though both came in the same frame.
    EXPECT_TRUE(box->HasPendingShow());

    RunFor(2.0);  // unanswered, the second waits
    EXPECT_EQ(Title(), "First");

    Answer(*box->affirmativeButton);
    EXPECT_EQ(firstYes, 1);
    EXPECT_TRUE(box->IsClosing());
    // The blocker fades out (0.25 s) with the box still up; then the second box takes over.
    bool hidden = false;
    double waited = TimeUntil([&] {
        // The test function runs repeatedly while time passes, so hidden remembers a box that
        // vanished for a moment and came back.
        hidden = hidden || !BoxVisible();
        return Title() == "Second";
    });
    // The bounds leave 0.1 s on either side of the 0.25 s fade.
    EXPECT_GT(waited, 0.15);
    EXPECT_LT(waited, 0.35);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(Messager::IsShowing());
    EXPECT_EQ(box->animator->GetCurrentAnimatorStateInfo().name, "Open");
    EXPECT_EQ(box->uiBlockerAnimator->GetCurrentAnimatorStateInfo().name, "FadeIn");
    // The tap that closed the first box must not also answer the second.
    EXPECT_EQ(secondYes, 0);

    RunFor(0.5);  // the same button is still blocked from the first tap
    Answer(*box->affirmativeButton);
    EXPECT_EQ(secondYes, 1);
    EXPECT_EQ(firstYes, 1);
    RunFor(0.4);
    EXPECT_FALSE(Messager::IsShowing());
    EXPECT_FALSE(BoxVisible());
    EXPECT_FALSE(box->uiBlockerImage->gameObject().activeSelf());
}

TEST_F(MessagerTest, FadelessBoxClosesInTheFrameOfTheClickAndTheNextIsMadeVisible) {
    Messager::ShowMessage(
        "A", "first", [] {}, {}, std::nullopt, false);
    Messager::ShowMessage(
        "B", "second", [] {}, {}, std::nullopt, false);
    Frames(1);
    EXPECT_EQ(Title(), "A");
    // With no fade to play the blocker's animator is off and its alpha is set to a fixed value.
    // The blocker must still catch taps meant for what lies behind it.
    EXPECT_FALSE(box->uiBlockerAnimator->enabled());
    EXPECT_NEAR(box->uiBlockerImage->alpha(), Messager::FadelessBlockerAlpha, 1e-6);
    EXPECT_TRUE(box->uiBlockerImage->raycastTarget());

    bool answered = false;
    box->affirmativeButton->onClick().Add([&] { answered = true; });
    TapOn(box->affirmativeButton->gameObject());
    ASSERT_GT(TimeUntil([&] { return !Messager::IsShowing(); }, 1.0), 0.0);
    // Closed in the frame the click was handled: hidden at once, no fade.
    EXPECT_FALSE(BoxVisible());
    EXPECT_FALSE(box->uiBlockerImage->gameObject().activeSelf());
    // The waiting box appears one frame later. It has to make the box visible again, because the
    // one before it was hidden at once.
    Frames(1);
    EXPECT_TRUE(BoxVisible());
    EXPECT_EQ(Title(), "B");
    EXPECT_TRUE(Messager::IsShowing());
}

TEST_F(MessagerTest, OverriddenLabelGoesBackToTheAuthoredOne) {
    Messager::ShowMessage(
        "Failed", "again?", [] {}, {}, std::string("General/Retry"));
    Frames(1);
    // The term and the text drawn from it are both checked, since changing the term alone would
    // leave the old word on the button.
    EXPECT_EQ(box->affirmativeBtnText->term(), "General/Retry");
    auto* label = box->affirmativeBtnText->GetComponent<Engine::Text>();
    EXPECT_EQ(label->text(), Engine::Localisation::Get("General/Retry"));
    Answer(*box->affirmativeButton);
    RunFor(0.4);

    Messager::ShowMessage("Done", "ok", [] {});
    Frames(1);
    // A request without its own label must bring back the authored one, or "Retry" would stay on
    // later boxes.
    EXPECT_EQ(box->affirmativeBtnText->term(), "General/OK");
    EXPECT_EQ(label->text(), Engine::Localisation::Get("General/OK"));
}

TEST_F(MessagerTest, NegativeButtonOnlyWithANegativeAction) {
    int no = 0;
    Messager::ShowMessage(
        "Quit", "sure?", [] {}, [&] { ++no; });
    Frames(1);
    EXPECT_TRUE(box->negativeButton->gameObject().activeSelf());
    Answer(*box->negativeButton);
    EXPECT_EQ(no, 1);
    RunFor(0.4);

    Messager::ShowMessage("Info", "just so", [] {});
    Frames(1);
    // The button was visible for the previous box, so it has to be hidden again when no negative
    // action is given.
    EXPECT_FALSE(box->negativeButton->gameObject().activeSelf());
}

TEST_F(MessagerTest, AnswersAreLoggedAsActions) {
    Messager::ShowMessage(
        "Error", "bad", [] {}, [] {});
    Frames(1);
    Answer(*box->negativeButton);
    // The log entry holds the title and the answer, which tells apart two boxes with the same
    // title.
    EXPECT_TRUE(log.Contains("CloseMsger:Error(No)"));
    RunFor(0.4);
    Messager::ShowMessage(
        "Error", "bad", [] {}, [] {});
    Frames(1);
    Answer(*box->affirmativeButton);
    EXPECT_TRUE(log.Contains("CloseMsger:Error(Yes)"));
}

TEST_F(MessagerTest, ButtonWithoutActionOnlyCloses) {
    // A null action must not be called. The button still closes the box.
    Messager::ShowMessage("Note", "text", nullptr);
    Frames(1);
    Answer(*box->affirmativeButton);
    RunFor(0.4);
    EXPECT_FALSE(Messager::IsShowing());
    EXPECT_FALSE(BoxVisible());
}

TEST_F(MessagerTest, ActionThatShowsAnotherBoxReopensIt) {
    int retried = 0;
    // Declared before it is assigned so that the function can pass itself on. The count ends the
    // chain after the second box.
    std::function<void()> retry;
    retry = [&] {
        ++retried;
        if (retried < 2) Messager::ShowMessage("Timeout", "again", retry);
    };
    Messager::ShowMessage("Timeout", "first", retry);
    Frames(1);
    Answer(*box->affirmativeButton);
    EXPECT_EQ(retried, 1);
    bool hidden = false;
    TimeUntil([&] {
        hidden = hidden || !BoxVisible();
        return box->messageContent->text() == "again";
    });
    // The new request arrives while the first box is closing, so the box stays up and only its
    // contents change.
    EXPECT_FALSE(hidden);
    RunFor(0.5);
    Answer(*box->affirmativeButton);
    EXPECT_EQ(retried, 2);
}

TEST_F(MessagerTest, FadelessBoxWhoseActionShowsABoxKeepsTheNewHandler) {
    int second = 0;
    Messager::ShowMessage(
        "One", "first",
        [&] {
            // Asked for from inside the action of a box that closes in the same step. Clearing the
            // old handlers after the action would wipe the new one, and second would stay 0.
            Messager::ShowMessage(
                "Two", "second", [&] { ++second; }, {}, std::nullopt, false);
        },
        {}, std::nullopt, false);
    Frames(1);
    Answer(*box->affirmativeButton);
    Frames(1);
    EXPECT_EQ(Title(), "Two");
    EXPECT_TRUE(BoxVisible());
    RunFor(0.6);  // past the button's block
    Answer(*box->affirmativeButton);
    EXPECT_EQ(second, 1);
}

TEST_F(MessagerTest, ConnectionTimeOutBoxOffersRetry) {
    int retries = 0;
    Messager::ShowConnectionTimedOutMessage([&] { ++retries; });
    Frames(1);
    EXPECT_EQ(Title(), Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutHeader"));
    EXPECT_EQ(box->messageContent->text(),
              Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutMsg"));
    // The retry label replaces the usual one, and no negative button is offered.
    EXPECT_EQ(box->currAffirmativeBtnTerm(), "General/Retry");
    EXPECT_FALSE(box->negativeButton->gameObject().activeSelf());
    Answer(*box->affirmativeButton);
    EXPECT_EQ(retries, 1);
}

// Without a box the request is dropped with a warning. It is not kept for a box created later.
TEST(MessagerWithoutBoxTest, RequestBeforeTheBoxExistsIsDropped) {
    Engine::Runtime rt;
    Engine::LogCapture log;
    Messager::ShowMessage("Early", "text", [] {});
    EXPECT_FALSE(Messager::IsShowing());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Messager: no message box yet"));
}

TEST_F(MessagerTest, SecondBoxDestroysItself) {
    Engine::GameObject* extra =
        Engine::Prefabs::Instantiate(Engine::Prefab(&UiPrefabs::BuildMessager));
    // The reference is taken before the frame in which the extra box destroys itself. The raw
    // pointer could not be tested after that.
    Engine::Ref<Engine::GameObject> ref(extra);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Messager::instance(), box);
}

}  // namespace
