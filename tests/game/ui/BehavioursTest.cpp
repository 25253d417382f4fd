/*
 * Runs small visual components on bare game objects and reads back what they changed after a
 * number of frames. Draw order, widths, rotation, the hiding of finished particles and repeated
 * particle play are covered. Components are added first and configured afterwards, so the settings
 * must be in place before the next frame runs. Particle times are kept short and fixed, which lets
 * the tests give narrow bounds for when something happens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineRandom.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ui/ParticleEffect.h"
#include "game/ui/PlayParticles.h"
#include "game/ui/RotateRectTransform.h"
#include "game/ui/S_DisableParticleAfterFinish.h"
#include "game/ui/SpriteSorter.h"
#include "game/ui/UiPrefabs.h"
#include "game/ui/WidthInitializer.h"
#include "game/ui/WidthInitializerController.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;

namespace {

using BehavioursTest = UiRig::UiFrameworkTest;

// The order is the depth times -10000 with the fraction cut off towards zero. So 0.00015 gives
// -1.5 and then -1, while -0.00009 gives 0.9 and then 0. Nearer objects, with negative z, get
// higher numbers and are drawn on top.
TEST(SpriteSorterOrderTest, DepthToDrawOrder) {
    struct Case {
        float z;
        int order;
    };
    for (Case c : {Case{-0.05f, 500}, Case{0.00015f, -1}, Case{0.0f, 0}, Case{-0.00009f, 0},
                   Case{1.0f, -10000}})
        EXPECT_EQ(SpriteSorter::OrderForDepth(c.z), c.order) << c.z;
}

TEST_F(BehavioursTest, SpriteSorterSortsAtTheEndOfTheFrameOnceOrEveryFrame) {
    Engine::GameObject* root = Engine::GameObject::Create("Board");
    Engine::GameObject* near = Engine::GameObject::Create("Near", root);
    near->transform().SetLocalPosition({0, 0, -0.05f});
    auto* nearOrder = near->AddComponent<Engine::SpriteRenderer>();
    Engine::GameObject* far = Engine::GameObject::Create("Far", root);
    auto* farOrder = far->AddComponent<Engine::LineRenderer>();
    auto* sorter = root->AddComponent<SpriteSorter>();
    // The renderers are collected as soon as the sorter is added, children included and whatever
    // their kind, but their orders are written during the frame.
    EXPECT_EQ(sorter->RendererCount(), 2u);
    Frames(1);
    EXPECT_EQ(nearOrder->sortingOrder, 500);
    EXPECT_EQ(farOrder->sortingOrder, 0);
    far->transform().SetLocalPosition({0, 0, -0.1f});
    Frames(1);
    EXPECT_EQ(farOrder->sortingOrder, 1000);

    Engine::GameObject* other = Engine::GameObject::Create("Once");
    auto* onceOrder = other->AddComponent<Engine::ParticleRenderer>();
    auto* once = other->AddComponent<SpriteSorter>();
    once->sortingSpeed = SortingSpeed::Once;
    // The sorter was added before its speed was set to Once. Switching the object off and on makes
    // it start afresh with that setting.
    other->SetActive(false);
    other->SetActive(true);
    // Moved after the object was switched on, yet the order becomes 0.2 * 10000 = 2000, so sorting
    // waits for the end of the frame. The renderer list is then empty, and the later move to -0.3
    // no longer gives 3000.
    other->transform().SetLocalPosition({0, 0, -0.2f});
    Frames(1);
    EXPECT_EQ(onceOrder->sortingOrder, 2000);
    EXPECT_EQ(once->RendererCount(), 0u);
    other->transform().SetLocalPosition({0, 0, -0.3f});
    Frames(1);
    EXPECT_EQ(onceOrder->sortingOrder, 2000);
}

TEST_F(BehavioursTest, WidthFollowersTakeTheWidthAndKeepTheirHeight) {
    Engine::GameObject* canvas = UiPrefabs::BuildCanvas("Canvas", 0);
    auto make = [&](const char* name, Engine::Vector2 size) {
        auto* r = Engine::GameObject::Create(name, canvas)->AddComponent<Engine::RectTransform>();
        r->SetSizeDelta(size);
        return r;
    };
    Engine::RectTransform* source = make("Source", {420, 50});
    Engine::RectTransform* a = make("A", {100, 70});
    Engine::RectTransform* b = make("B", {200, 80});
    // One follower carries its own component, the other is listed in a controller on the canvas.
    // Both must end at the source's 420 while their heights stay 70 and 80.
    a->gameObject().AddComponent<WidthInitializer>()->widthToFollow = source;
    auto* controller = canvas->AddComponent<WidthInitializerController>();
    controller->widthToFollow = source;
    controller->transToAdjust = {b};
    Frames(1);
    EXPECT_FLOAT_EQ(a->width(), 420.0f);
    EXPECT_FLOAT_EQ(a->height(), 70.0f);
    EXPECT_FLOAT_EQ(b->width(), 420.0f);
    EXPECT_FLOAT_EQ(b->height(), 80.0f);
}

TEST_F(BehavioursTest, RotateRectTransformTurnsBySpeedTimesTime) {
    Engine::GameObject* o = Engine::GameObject::Create("Rays");
    o->AddComponent<RotateRectTransform>();
    RunFor(2.0);
    // 30 degrees in 2 s means a default speed of 15 degrees per second.
    EXPECT_NEAR(o->transform().localRotationZ(), 30.0f, 0.3f);
}

TEST_F(BehavioursTest, DisableAfterFinishHidesOnceTheEffectHasDiedOut) {
    Engine::GameObject* o = Engine::GameObject::Create("Burst");
    auto* drawn = o->AddComponent<Engine::ParticleRenderer>();
    auto* effect = o->AddComponent<ParticleEffect>();
    EXPECT_EQ(drawn->system, &effect->system);
    effect->system.settings().duration = 0.5f;
    // Equal minimum and maximum make the lifetime fixed. Emission of 0.5 s plus 0.3 s of life ends
    // near 0.8 s, inside the bounds below. Hiding before 0.5 s would cut the effect short.
    effect->system.settings().startLifetimeMin = effect->system.settings().startLifetimeMax = 0.3f;
    effect->Play();
    o->AddComponent<S_DisableParticleAfterFinish>();
    double hidden = TimeUntil([&] { return !o->activeSelf(); }, 3.0);
    EXPECT_GT(hidden, 0.5);
    EXPECT_LT(hidden, 1.0);

    Engine::GameObject* bare = Engine::GameObject::Create("Bare");
    // Without an effect there is nothing to finish, so the object must stay active.
    bare->AddComponent<S_DisableParticleAfterFinish>();
    RunFor(1.0);
    EXPECT_TRUE(bare->activeSelf());
}

TEST_F(BehavioursTest, PlayParticlesRepeatsAfterRandomPausesInRange) {
    // A fixed seed makes the random pauses the same on each run.
    Engine::EngineRandom::InitState(7);
    Engine::GameObject* o = Engine::GameObject::Create("Sparkle");
    auto* effect = o->AddComponent<ParticleEffect>();
    effect->system.settings().duration = 0.1f;
    // One play lasts about 0.15 s, well under the shortest pause of 0.5 s, so the effect is seen
    // to stop between plays.
    effect->system.settings().startLifetimeMin = effect->system.settings().startLifetimeMax = 0.05f;
    auto* player = o->AddComponent<PlayParticles>();
    player->minRandomTime = 0.5f;
    player->maxRandomTime = 1.0f;
    std::vector<double> plays;
    bool wasPlaying = false;
    TimeUntil(
        [&] {
            bool playing = effect->system.isPlaying();
            // Only the change from stopped to playing is recorded, so the gaps checked below run
            // from start to start.
            if (playing && !wasPlaying) plays.push_back(Engine::Time::timeAsDouble());
            wasPlaying = playing;
            return plays.size() == 4;
        },
        10.0);
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_GE(plays[0], 0.5 - 1e-6);
    for (size_t i = 1; i < plays.size(); ++i) {
        EXPECT_GE(plays[i] - plays[i - 1], 0.5 - UiRig::Frame);
        EXPECT_LE(plays[i] - plays[i - 1], 1.0 + 2 * UiRig::Frame);
    }
}

}  // namespace
