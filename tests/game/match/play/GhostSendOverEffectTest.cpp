/*
 * Sends a pooled effect from the sender to a target and checks when it lands and when it returns.
 * CommenceEffect activates an object, which follows a curve bent according to its lane, reports
 * its landing through the reached action and stays active until it stops playing. SetUp runs two
 * frames, because the duration is read from the pool's effect a frame after creation.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/match/play/GhostSendOverEffect.h"

using namespace Corvane::Gameplay;
using Engine::Vector3;

namespace {

struct EffectFixture : ::testing::Test {
    Engine::Runtime rt;
    GhostSendOverEffect* effect = nullptr;
    Corvane::Core::ObjectPool<SendOverParticle>* pool = nullptr;
    std::vector<Vector3> reached;

    void SetUp() override {
        rt.BeginBatch();
        auto* root = Engine::GameObject::Create("Board");
        pool = root->AddComponent<Corvane::Core::ObjectPool<SendOverParticle>>(
            [](Engine::GameObject* parent) {
                auto* o = Engine::GameObject::Create("Flight", parent);
                o->AddComponent<SendOverParticle>()->duration = 1.0f;
                return o;
            },
            2);
        auto* from = Engine::GameObject::Create("Sender", root);
        from->transform().SetPosition({0.0f, 18.0f, 0.0f});
        effect = from->AddComponent<GhostSendOverEffect>();
        effect->effectPool = pool;
        // With a duration of 1 s this leaves 0.75 s of flight.
        effect->effectStayDuration = 0.25f;
        effect->leftMostStartBezier = {-6.0f, 4.0f, 0.0f};
        effect->rightMostStartBezier = {6.0f, 4.0f, 0.0f};
        effect->SetEffectReachedAction([this](Vector3 p) { reached.push_back(p); });
        rt.EndBatch();
        rt.RunFrame(0.02);
        rt.RunFrame(0.02);
    }

    // Active objects are the ones in flight or in their stay.
    int InUse() const {
        int n = 0;
        for (size_t i = 0; i < pool->Count(); ++i)
            n += pool->At(i)->activeSelf();
        return n;
    }
};

TEST_F(EffectFixture, DurationIsReadFromThePoolsEffectAFrameAfterCreation) {
    EXPECT_FLOAT_EQ(effect->EffectDuration(), 1.0f);
    EXPECT_EQ(InUse(), 0);
}

TEST_F(EffectFixture, FlightLandsAfterDurationLessStayAndGoesBackWhenItStopsPlaying) {
    Vector3 target{-4.5f, -3.0f, -0.04f};
    effect->CommenceEffect(target, 0);
    EXPECT_EQ(InUse(), 1);
    // 0.7 s is just short of the 0.75 s landing, 0.8 s is past it, and 1.1 s is past the full
    // duration.
    rt.Simulate(0.7, 0.02);
    EXPECT_TRUE(reached.empty());
    rt.Simulate(0.1, 0.02);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_NEAR(reached[0].x, target.x, 1e-3);
    EXPECT_NEAR(reached[0].y, target.y, 1e-3);
    EXPECT_EQ(InUse(), 1);  // still playing its stay
    rt.Simulate(0.3, 0.02);
    EXPECT_EQ(InUse(), 0);
}

TEST_F(EffectFixture, FlightBendsThroughItsLanesStartPoint) {
    effect->CommenceEffect({0.0f, -3.0f, 0.0f}, 3);
    // About halfway through the flight. Start and target both have x = 0, so any sideways offset
    // comes from the control point.
    rt.Simulate(0.36, 0.02);
    Vector3 mid = pool->At(0)->transform().position();
    EXPECT_GT(mid.x, 0.5f);  // pulled toward the right-most control point
}

TEST_F(EffectFixture, OverlappingFlightsAllLandAndAllGoBack) {
    for (int lane = 0; lane < 4; ++lane)
        effect->CommenceEffect({lane * 1.0f, -3.0f, 0.0f}, lane);
    // Four objects are active together, so a flight never takes over one that is still in use.
    EXPECT_EQ(InUse(), 4);
    rt.Simulate(1.5, 0.02);
    EXPECT_EQ(reached.size(), 4u);
    EXPECT_EQ(InUse(), 0);
}

}  // namespace
