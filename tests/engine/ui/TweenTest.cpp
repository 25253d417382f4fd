/*
 * Runs tweens on the fixture's virtual clock and checks the values they write, the moment they
 * finish and how often they call back. A test starts a tween with a static Tween call, chains
 * settings onto the result, then advances time with rt.Simulate(length, step) or rt.RunFrame, so
 * results do not hang on real time. They come back through lambdas that capture locals by
 * reference, or are read from the object's transform, image or canvas group. Tweens with a nullptr
 * owner belong to no object.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;
using namespace UiTesting;

namespace {

constexpr double Frame = 1.0 / 60.0;

class TweenTest : public UiTest {
  protected:
    // The time scale is static state. The pause test sets it to 0, and if that value were carried
    // over, scaled tweens in later tests would stand still.
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        UiTest::TearDown();
    }
};

TEST_F(TweenTest, AValueTweenEndsOnTimeOnTheVirtualClock) {
    std::vector<float> values;
    int completed = 0;
    Tween::Value(nullptr, 10.0f, 20.0f, 0.5f, [&](float v) {
        values.push_back(v);
    }).SetOnComplete([&] { ++completed; });
    // Runs 29 of the 30 frames, so the tween must still be short of 20. The single frame after it
    // has to complete and land on the end value.
    rt.Simulate(0.5 - Frame, Frame);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(values.back(), 20.0f);
    rt.RunFrame(Frame);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(values.back(), 20.0f);
    // Thirty values for thirty frames also shows that starting the tween does not call the setter
    // by itself.
    EXPECT_EQ(values.size(), 30u);
    EXPECT_NEAR(values[14], 15.0f, 1e-3f);  // halfway after 15 of 30 frames
    rt.Simulate(0.5, Frame);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, EasingShapesTheValue) {
    float v = 0.0f;
    Tween::Value(nullptr, 0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(EaseType::EaseInQuad);
    rt.Simulate(0.5, 0.05);
    // Ease-in-quad squares the progress: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(v, 0.25f, 1e-4f);
}

// A music cross-fade: down over 0.5 s, then the new track up over 1 s, both ease-in-back.
TEST_F(TweenTest, ChainedFadesKeepTheirTiming) {
    GameObject* music = GameObject::Create("BackgroundMusic");
    float volume = 1.0f;
    std::string clip = "Menu";
    double switchedAt = -1.0, fullAt = -1.0;
    float peak = 0.0f;
    Tween::Value(music, 1.0f, 0.0f, 0.5f,
                 [&](float v) {
                     volume = v;
                     peak = std::max(peak, v);
                 })
        .SetEase(EaseType::EaseInBack)
        .SetOnComplete([&] {
            clip = "InGame";
            switchedAt = Time::timeAsDouble();
            // This tween is started from inside the first one's completion callback, so the tween
            // system has to accept new entries while it is finishing old ones.
            Tween::Value(music, 0.0f, 1.0f, 1.0f, [&](float v) { volume = v; })
                .SetEase(EaseType::EaseInBack)
                .SetOnComplete([&] { fullAt = Time::timeAsDouble(); });
        });
    rt.Simulate(0.25, Frame);
    EXPECT_GT(peak, 1.0f) << "ease-in-back first swings past the start";
    EXPECT_EQ(clip, "Menu");
    rt.Simulate(0.25, Frame);
    EXPECT_EQ(clip, "InGame");
    EXPECT_FLOAT_EQ(volume, 0.0f);
    EXPECT_NEAR(switchedAt, 0.5, 1e-6);
    rt.Simulate(1.0, Frame);
    // 0.5 + 1.0 = 1.5. A second fade that began one frame late would end near 1.517, far outside
    // the tolerance.
    EXPECT_NEAR(fullAt, 1.5, 1e-5) << "the second fade counts from the moment it was asked for";
    EXPECT_FLOAT_EQ(volume, 1.0f);
}

TEST_F(TweenTest, ADelayedMoveStartsFromWhereTheObjectIsWhenTheDelayEnds) {
    GameObject* o = GameObject::Create("ghost");
    o->transform().SetPosition({0, 0, 0});
    bool done = false;
    Tween::Move(o, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetOnComplete([&] { done = true; });
    rt.Simulate(0.25, 0.05);
    EXPECT_EQ(o->transform().position(), Vector3(0, 0, 0));
    o->transform().SetPosition({4, 0, 0});  // moved by something else during the delay
    rt.Simulate(0.25, 0.05);
    rt.Simulate(0.5, 0.05);
    // The start is read when the delay ends, so halfway is 4 + (10 - 4) * 0.5 = 7. A start taken
    // when the tween was created would give 5.
    EXPECT_NEAR(o->transform().position().x, 7.0f, 1e-3f);
    EXPECT_FALSE(done);
    rt.Simulate(0.5, 0.05);
    EXPECT_TRUE(done);
    EXPECT_EQ(o->transform().position(), Vector3(10, 0, 0));
}

TEST_F(TweenTest, MovementAlongABezierPathEndsAtItsTarget) {
    GameObject* effect = GameObject::Create("effect");
    Vector3 start{0, -10, 0}, control{-6, 0, 0}, target{0, 12, 0};
    BezierPath path(start, control, control, target);
    std::vector<Vector3> trail;
    Tween::Value(nullptr, 0.0f, 1.0f, 0.8f,
                 [&](float) { trail.push_back(effect->transform().position()); });
    bool arrived = false;
    Tween::MoveAlong(effect, path, 0.8f).SetOnComplete([&] { arrived = true; });
    rt.Simulate(0.4, 0.02);
    // PointAtDistance takes a fraction of the path's length from 0 to 1, so 0.5 matches 0.4 s of
    // the 0.8 s flight.
    Vector3 mid = path.PointAtDistance(0.5f);
    EXPECT_NEAR(effect->transform().position().x, mid.x, 1e-3f);
    EXPECT_NEAR(effect->transform().position().y, mid.y, 1e-3f);
    EXPECT_LT(mid.x, -1.0f) << "the control point pulls the flight sideways";
    EXPECT_FALSE(arrived);
    rt.Simulate(0.4, 0.02);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(effect->transform().position(), target);
    // Walking by arc length: equal times cover about equal distances.
    float first = Vector3::Distance(path.PointAtDistance(0.0f), path.PointAtDistance(0.25f));
    // These are straight-line distances between points on a curve, slightly shorter than the arc
    // itself, hence the tolerance of 0.01 around a quarter.
    float last = Vector3::Distance(path.PointAtDistance(0.75f), path.PointAtDistance(1.0f));
    EXPECT_NEAR(first / path.length(), 0.25f, 0.01f);
    EXPECT_NEAR(last / path.length(), 0.25f, 0.01f);
}

TEST_F(TweenTest, UiObjectsMoveInCanvasSpace) {
    Canvas* canvas = MakeCanvas();
    // Stretched anchors with a size delta of -200 leave the panel 100 inside each canvas edge and
    // still centred on the canvas.
    RectTransform* panel =
        MakeRect("panel", &canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {-200, -200});
    RectTransform* card =
        MakeRect("card", &panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 150});
    Tween::Move(&card->gameObject(), {200, 300, 0}, 0.5f);
    Tween::Scale(&card->gameObject(), {2, 2, 1}, 0.5f).SetEase(EaseType::EaseOutBack);
    rt.Simulate(0.5, 0.05);
    EXPECT_NEAR(card->position().x, 200.0f, 1e-3f);
    EXPECT_NEAR(card->position().y, 300.0f, 1e-3f);
    // Move aims at a canvas position, while anchoredPosition counts from the card's anchor at the
    // panel's centre, x = 540. That gives 200 - 540 = -340.
    EXPECT_NEAR(card->anchoredPosition().x, 200.0f - 540.0f, 1e-3f);
    EXPECT_EQ(card->transform().localScale(), Vector3(2, 2, 1));
    // Local zero is the panel's centre, so the card returns to x = 540 in canvas space.
    Tween::MoveLocal(&card->gameObject(), {0, 0, 0}, 0.2f);
    rt.Simulate(0.2, 0.05);
    EXPECT_NEAR(card->position().x, 540.0f, 1e-3f);
}

TEST_F(TweenTest, AlphaColourAndRotation) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImageAt("img", &canvas->gameObject(), {100, 100}, {10, 10});
    RectTransform* group = MakeRect("group", &canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* cg = group->gameObject().AddComponent<CanvasGroup>();
    Tween::Alpha(&img->gameObject(), 0.0f, 0.5f);
    Tween::Alpha(&group->gameObject(), 0.25f, 0.5f);
    // The Alpha tween above runs on this image at the same time. Both end at alpha 0, so the final
    // check holds whichever of them writes last.
    Tween::ColorTo(&img->gameObject(), Color(1, 0, 0, 0), 0.5f);
    Tween::RotateZ(&img->gameObject(), 90.0f, 0.5f);
    rt.Simulate(0.25, 0.05);
    // The group starts at alpha 1, so halfway is 1 - 0.75 * 0.5 = 0.625.
    EXPECT_NEAR(cg->alpha(), 0.625f, 1e-4f);
    rt.Simulate(0.25, 0.05);
    EXPECT_FLOAT_EQ(img->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(img->color().g, 0.0f);
    EXPECT_FLOAT_EQ(cg->alpha(), 0.25f);
    EXPECT_FLOAT_EQ(img->transform().localRotationZ(), 90.0f);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsObject) {
    GameObject* o = GameObject::Create("o");
    bool done = false;
    Tween::Scale(o, {3, 3, 3}, 1.0f).SetOnComplete([&] { done = true; });
    rt.Simulate(0.5, 0.05);
    EXPECT_TRUE(Tween::IsTweening(o));
    // Destroyed halfway through: the tween must leave the running count without its completion
    // callback.
    Destroy(o);
    rt.Simulate(1.0, 0.05);
    EXPECT_FALSE(done);
    EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, CancelEndsInPlaceWithOrWithoutTheCallback) {
    GameObject* o = GameObject::Create("o");
    int completed = 0;
    TweenHandle a = Tween::Scale(o, {3, 3, 3}, 1.0f).SetOnComplete([&] { ++completed; });
    rt.Simulate(0.5, 0.05);
    a.Cancel();
    EXPECT_FALSE(a.IsRunning());
    rt.Simulate(1.0, 0.05);
    // Scale was going from 1 to 3 and was cancelled halfway, so it stays at 2 during the second
    // that follows.
    EXPECT_NEAR(o->transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_EQ(completed, 0);
    Tween::Scale(o, {1, 1, 1}, 1.0f).SetOnComplete([&] { ++completed; });
    // No frame has run since this tween began, so the callback has to come from Cancel itself,
    // within the call.
    Tween::Cancel(o, true);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::IsTweening(o));
    a.Cancel(true);  // already over: nothing happens
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ScaledTweensPauseWithGameTimeAndUnscaledOnesDoNot) {
    float scaled = 0.0f, unscaled = 0.0f;
    Tween::Value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; });
    Tween::Value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetIgnoreTimeScale();
    Time::SetTimeScale(0.0f);
    rt.Simulate(0.5, 0.05);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}

TEST_F(TweenTest, LoopsAndPingPong) {
    std::vector<float> v;
    int completed = 0;
    Tween::Value(nullptr, 0.0f, 1.0f, 0.5f, [&](float x) { v.push_back(x); })
        .SetLoops(3, true)
        .SetOnComplete([&] { ++completed; });
    // Three runs of 0.5 s go up, down and up, 1.5 s in total. Completion is reported once for the
    // whole set, and an odd number of runs ends at 1.
    rt.Simulate(0.75, 0.05);
    EXPECT_NEAR(v.back(), 0.5f, 1e-4f);  // half way back down the second run
    rt.Simulate(0.75, 0.05);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(v.back(), 1.0f);
}

TEST_F(TweenTest, DelayedCallsRunOnceAfterTheirTime) {
    int calls = 0;
    Tween::DelayedCall(nullptr, 0.3f, [&] { ++calls; });
    rt.Simulate(0.25, 0.05);
    EXPECT_EQ(calls, 0);
    // The clock now stands at 0.35 s, just past the 0.3 s delay.
    rt.Simulate(0.1, 0.05);
    EXPECT_EQ(calls, 1);
    rt.Simulate(1.0, 0.05);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ZeroLengthTweensJumpToTheirEnd) {
    GameObject* o = GameObject::Create("o");
    bool done = false;
    Tween::Scale(o, {0, 0, 0}, 0.0f).SetOnComplete([&] { done = true; });
    // A zero duration still needs one frame to apply its end value and call back.
    rt.RunFrame(Frame);
    EXPECT_TRUE(done);
    EXPECT_EQ(o->transform().localScale(), Vector3(0, 0, 0));
}

}  // namespace
