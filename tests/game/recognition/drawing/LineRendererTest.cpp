/*
 * Follows one stroke trail through its life: enabled, given points, told whether the stroke
 * matched, then waiting, fading, hidden and handed back to its pool. The fixture owns the pool and
 * a runtime whose fixed frame steps serve as the clock, so a number of frames stands for an exact
 * time.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/recognition/drawing/S_LineRenderer.h"

namespace {

using PatternRecognition::FadeMode;
using PatternRecognition::S_LineRenderer;

class LineRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        trail = Engine::GameObject::Create("Trail")->AddComponent<S_LineRenderer>();
        // Tells the trail which pool to put itself into when its fade is over.
        trail->Initialize(&pool);
        rt.RunFrame(0.02);
    }
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame(dt);
    }
    Engine::Runtime rt;
    S_LineRenderer::Pool pool;
    S_LineRenderer* trail = nullptr;
};

TEST_F(LineRendererTest, MatchedStrokeShowsASparkEveryTenPoints) {
    trail->Enable();
    for (int i = 0; i < 25; ++i)
        trail->AddPoint({static_cast<float>(i), 0, 0});
    trail->StartFadeOut(true);
    EXPECT_EQ(trail->renderer.startColor, S_LineRenderer::successColor);
    // Sparks sit on points 0, 10 and 20, so 25 points give three.
    ASSERT_EQ(trail->particleList.size(), 3u);
    EXPECT_EQ(trail->ShownSparks(), 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(trail->particleList[i]->transform().position(),
                  Engine::Vector3(static_cast<float>(i * 10), 0, 0));

    // Reused, a trail hides its sparks and makes none anew while hidden ones remain.
    Frames(60);
    ASSERT_EQ(pool.size(), 1u);
    // Takes the trail out of the pool by hand, as a user of the pool would before enabling it
    // again.
    pool.clear();
    trail->Enable();
    EXPECT_EQ(trail->ShownSparks(), 0);
    for (int i = 0; i < 5; ++i)
        trail->AddPoint({0, static_cast<float>(i), 0});
    trail->StartFadeOut(true);
    // Five points need one spark, on point 0. The three existing ones are kept and two of them
    // stay hidden.
    EXPECT_EQ(trail->particleList.size(), 3u);
    EXPECT_EQ(trail->ShownSparks(), 1);
}

TEST_F(LineRendererTest, AlphaFadeWaitsThenFadesThenReturnsToItsPool) {
    // Waiting and fading add up to 0.75 s, so the three checks below fall before, within and after
    // the fade.
    trail->timeBeforeStartFade = 0.5f;
    trail->lifeTime = 0.25f;
    trail->fadeMode = FadeMode::Alpha;
    trail->Enable();
    trail->AddPoint({0, 0, 0});
    trail->StartFadeOut(false);
    EXPECT_EQ(trail->renderer.endColor, S_LineRenderer::failedColor);
    Frames(24);  // 0.48 s: still waiting, full colour
    EXPECT_TRUE(trail->IsShown());
    EXPECT_FLOAT_EQ(trail->renderer.startColor.a, 1.0f);
    Frames(8);  // 0.64 s: fading
    EXPECT_TRUE(trail->IsShown());
    EXPECT_GT(trail->renderer.startColor.a, 0.0f);
    EXPECT_LT(trail->renderer.startColor.a, 1.0f);
    EXPECT_TRUE(pool.empty());
    Frames(12);  // 0.88 s: gone
    EXPECT_FALSE(trail->IsShown());
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool.front(), trail);
    EXPECT_TRUE(trail->renderer.points.empty());
}

TEST_F(LineRendererTest, ColourFadeBlendsTowardsTheFadeColour) {
    trail->timeBeforeStartFade = 0.0f;
    trail->lifeTime = 0.2f;
    trail->fadeMode = FadeMode::Color;
    trail->fadeColor = Engine::Color(0, 0, 1, 0);
    trail->Enable();
    trail->StartFadeOut(true);
    // 0.06 s of a 0.2 s fade: green has begun to drop towards 0 and blue to rise towards 1.
    Frames(3);
    EXPECT_LT(trail->renderer.startColor.g, 1.0f);
    EXPECT_GT(trail->renderer.startColor.b, 0.0f);
    // 23 frames are 0.46 s, well past the end of the fade.
    Frames(20);
    EXPECT_FALSE(trail->IsShown());
    EXPECT_EQ(pool.size(), 1u);
}

TEST_F(LineRendererTest, HiddenTrailDoesNotFade) {
    // An inactive trail ignores the request, so it neither starts fading nor creates sparks.
    trail->gameObject().SetActive(false);
    trail->StartFadeOut(true);
    EXPECT_FALSE(trail->IsFading());
    EXPECT_TRUE(trail->particleList.empty());
}

}  // namespace
