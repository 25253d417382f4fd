/*
 * Checks how S_TextShow queues, spaces, styles and reuses its on-screen labels. ShowText prepares
 * a label at once, but the label becomes active only in a later frame, so tests read text styling
 * directly and step frames before looking at activity or animation. Labels stay in inGameText
 * after they finish and can serve a later message, which is why some tests hold on to a label
 * pointer across two calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "game/ui/S_TextShow.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;

namespace {

class TextShowTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        Engine::GameObject* canvas = UiPrefabs::BuildCanvas("GameCanvas", 0);
        show = canvas->AddComponent<S_TextShow>();
        // ORANGERED is the only gradient registered; the lookup of LIMEGREEN further down relies
        // on it being absent.
        show->textGradientContent = {
            {TextGradient::ORANGERED,
             Engine::VertexGradient(Engine::Color::red(), Engine::Color::red(),
                                    Engine::Color::yellow(), Engine::Color::yellow())}};
        // Gives the new component a frame before a test queues anything.
        Frames(1);
    }
    // Runs until every label asked for has started; the game time each one started.
    std::vector<double> StartTimes(size_t count) {
        std::vector<double> starts;
        std::vector<bool> seen(count, false);
        TimeUntil(
            [&] {
                // The second bound keeps the index valid when fewer labels exist than were asked
                // for.
                for (size_t i = 0; i < count && i < show->inGameText.size(); ++i)
                    if (!seen[i] && show->inGameText[i]->gameObject().activeSelf()) {
                        seen[i] = true;
                        starts.push_back(Engine::Time::timeAsDouble());
                    }
                return starts.size() == count;
            },
            3.0);
        return starts;
    }

    S_TextShow* show = nullptr;
};

TEST_F(TextShowTest, LabelsStartInOrderAtLeastTheCooldownApart) {
    double t0 = Engine::Time::timeAsDouble();
    for (const char* text : {"x2", "x3", "x4"})
        show->ShowText(TextAppearPos::MIDDLE, TextAppearAnim::POPIN, text, 100,
                       Engine::Color::white());
    ASSERT_EQ(show->inGameText.size(), 3u);
    EXPECT_EQ(show->QueuedCount(), 3u);
    auto starts = StartTimes(3);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0] - t0, UiRig::Frame, 1e-6);  // the next frame
    // Starts fall on frame boundaries, and 0.2 seconds is 12 frames of 1/60. The slack allows for
    // late frames, but it would also accept an early start, so the GE checks below enforce the
    // minimum gap.
    EXPECT_NEAR(starts[1] - starts[0], 0.2, 2 * UiRig::Frame);
    EXPECT_NEAR(starts[2] - starts[0], 0.4, 3 * UiRig::Frame);
    EXPECT_GE(starts[1] - starts[0], 0.2 - 1e-6);
    EXPECT_GE(starts[2] - starts[1], 0.2 - 1e-6);
    EXPECT_EQ(show->inGameText[0]->toShowText->text(), "x2");
    EXPECT_EQ(show->inGameText[0]->anim->GetCurrentAnimatorStateInfo().name, "TextPopInAnim");
}

TEST_F(TextShowTest, FinishedLabelIsReusedAndItsCallbackRunsOnce) {
    int done = 0;
    show->ShowText(TextAppearPos::TOP, TextAppearAnim::FADEINFROMBOTTOM, "Time's up", 70,
                   Engine::Color::white(), [&] { ++done; });
    S_InGameText* first = show->inGameText[0].get();
    // Long enough for the label to start on the next frame, yet short enough to catch it still in
    // use; 1.3 seconds in total sees it finished.
    RunFor(0.1);
    EXPECT_TRUE(first->IsTextUsed());
    RunFor(1.2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(first->IsTextUsed());
    EXPECT_FALSE(first->gameObject().activeSelf());

    // Passes no callback, so the count staying at one also shows that the reused label has dropped
    // the earlier one.
    show->ShowText(TextAppearPos::BOTTOM, TextAppearAnim::POPINNOTIFICATION, "again", 70,
                   TextGradient::ORANGERED);
    EXPECT_EQ(show->inGameText.size(), 1u);
    EXPECT_EQ(show->inGameText[0].get(), first);
    RunFor(2.0);
    EXPECT_EQ(done, 1);
}

TEST_F(TextShowTest, PositionAnchorsAndLooks) {
    struct Case {
        TextAppearPos pos;
        TextAppearAnim anim;
        float anchorY;
        const char* state;
    };
    for (Case c :
         {Case{TextAppearPos::TOP, TextAppearAnim::FADEINFROMBOTTOM, 1.0f, "TextFadeInFromBottom"},
          Case{TextAppearPos::MIDDLE, TextAppearAnim::POPIN, 0.65f, "TextPopInAnim"},
          Case{TextAppearPos::BOTTOM, TextAppearAnim::POPINNOTIFICATION, 0.25f,
               "TextPopInNotification"}}) {
        show->ShowText(c.pos, c.anim, "t", 80, Engine::Color::green());
        // Outlasts the 0.2 second cooldown: a label starting after 1/60 second frees the queue at
        // about 0.217, before the next case is queued. It also leaves the animation still in its
        // named state.
        RunFor(0.25);
        S_InGameText* label = show->inGameText.back().get();
        auto* rect = label->toShowText->GetComponent<Engine::RectTransform>();
        // Equal minimum and maximum y pin the label to one height, such as 0.65 of its parent,
        // while x from 0 to 1 stretches it across the full width.
        EXPECT_FLOAT_EQ(rect->anchorMin().y, c.anchorY);
        EXPECT_FLOAT_EQ(rect->anchorMax().y, c.anchorY);
        EXPECT_FLOAT_EQ(rect->anchorMin().x, 0.0f);
        EXPECT_FLOAT_EQ(rect->anchorMax().x, 1.0f);
        EXPECT_EQ(label->anim->GetCurrentAnimatorStateInfo().name, c.state);
    }
}

TEST_F(TextShowTest, GradientLabelsAreWhiteUnderTheirCorners) {
    show->ShowText(TextAppearPos::MIDDLE, TextAppearAnim::POPIN, "combo", 100,
                   TextGradient::ORANGERED);
    Engine::Text* text = show->inGameText[0]->toShowText.get();
    EXPECT_TRUE(text->enableVertexGradient());
    // This overload takes no colour, so the white has to be set by ShowText itself.
    EXPECT_EQ(text->color(), Engine::Color::white());
    EXPECT_EQ(text->colorGradient().topLeft, Engine::Color::red());
    EXPECT_FLOAT_EQ(text->fontSize(), 100.0f);

    // An unregistered gradient yields NONE with a default VertexGradient instead of some other
    // entry.
    EXPECT_EQ(show->GetGradientInfo(TextGradient::LIMEGREEN).textGradient, TextGradient::NONE);
    EXPECT_EQ(show->GetGradientInfo(TextGradient::LIMEGREEN).vertexGradient,
              Engine::VertexGradient());

    // Lets the first label finish so that the next message reuses it. The text pointer below then
    // refers to the new message, and the checks show that the old gradient was switched off.
    RunFor(1.5);
    show->ShowText(TextAppearPos::MIDDLE, TextAppearAnim::POPIN, "plain", 70,
                   Engine::Color::green());
    EXPECT_FALSE(text->enableVertexGradient());
    EXPECT_EQ(text->color(), Engine::Color::green());
}

}  // namespace
