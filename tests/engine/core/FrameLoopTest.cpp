/*
 * Checks how a frame's length turns into physics steps and clock readings. StepCounter counts its
 * callbacks while a test runs frames of chosen lengths, and the Time values are compared with the
 * totals.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

class StepCounter : public Component {
  public:
    void FixedUpdate() override {
        ++fixed;
        // Inside a physics step deltaTime has to be the fixed 0.02 s, whatever the length of the
        // frame.
        fixedDelta = Time::deltaTime();
    }
    void Update() override { ++updates; }
    int fixed = 0;
    int updates = 0;
    float fixedDelta = 0;
};

struct StepCase {
    double frameDt;
    int frames;
    int expectedFixed;
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, AccumulatorOwesWholeSteps) {
    Runtime rt;
    auto* c = GameObject::Create("o")->AddComponent<StepCounter>();
    for (int i = 0; i < GetParam().frames; ++i)
        rt.RunFrame(GetParam().frameDt);
    EXPECT_EQ(c->fixed, GetParam().expectedFixed);
    EXPECT_EQ(c->updates, GetParam().frames);
    // With no step run, fixedDelta still holds its initial 0 and there is nothing to compare.
    if (c->fixed) {
        EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
    }
}

// The count is total time divided by 0.02 s, with remainders carried over between frames: 60
// frames of 1/60 s make 50 steps. Zero-length frames owe none but still get their Update.
INSTANTIATE_TEST_SUITE_P(Frames, FixedStepTest,
                         ::testing::Values(StepCase{1.0 / 60.0, 60, 50},  // 60 fps, 1 s
                                           StepCase{0.02, 10, 10},        // one per frame
                                           StepCase{0.04, 5, 10},         // two per frame
                                           StepCase{0.01, 10, 5},         // every other frame
                                           StepCase{1.0 / 30.0, 30, 50},  // 30 fps, 1 s
                                           StepCase{0.0, 10, 0}));

TEST(FrameLoopTest, LongFrameIsCappedByMaximumDeltaTime) {
    Runtime rt;
    auto* c = GameObject::Create("o")->AddComponent<StepCounter>();
    rt.RunFrame(0.0);
    rt.RunFrame(5.0);  // a hitch: game time advances by at most a third of a second
    EXPECT_NEAR(Time::time(), 1.0 / 3.0, 1e-5);
    // A third of a second holds 16.67 steps of 0.02 s, and only the 16 whole ones run. Real time
    // still counts the full 5 s.
    EXPECT_EQ(c->fixed, 16);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0, 1e-6);
}

TEST(FrameLoopTest, VirtualClockAdvancesEveryTimeTogether) {
    Runtime rt;
    // The wall clock doesn't start from zero, so only the difference is compared.
    int64_t ticks0 = Time::WallClockTicks();
    // 2 s in frames of 0.02 s makes the 100 frames expected below.
    rt.Simulate(2.0, 0.02);
    EXPECT_NEAR(Time::time(), 2.0, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-6);
    EXPECT_NEAR(Time::fixedTime(), 2.0, 1e-4);
    EXPECT_EQ(Time::frameCount(), 100);
    EXPECT_EQ(Time::WallClockTicks() - ticks0, 2 * TicksPerSecond);
}

TEST(FrameLoopTest, TimeScaleSlowsGameTimeNotRealTime) {
    Runtime rt;
    Time::SetTimeScale(0.5f);
    rt.Simulate(1.0, 0.02);
    EXPECT_NEAR(Time::time(), 0.5, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-4);
}

}  // namespace
