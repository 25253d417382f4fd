/*
 * Runs scene objects through WorldDrawer::DrawAll and inspects the draw commands and the camera
 * that a NullRenderer records. A test builds its objects, runs one Runtime frame, then calls
 * Frame(), which draws without advancing the runtime. Positions, sizes and rotation are expected
 * in world space, with parent transforms applied.
 */
#include "engine/render/WorldDrawer.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldCamera.h"

namespace Engine {
namespace {

class WorldDrawerTest : public ::testing::Test {
  protected:
    // DrawAll has to sit between BeginFrame and EndFrame. The list is returned by value, so
    // references into the caller's vector do not depend on what the renderer does next.
    std::vector<DrawCommand> Frame() {
        renderer.BeginFrame();
        WorldDrawer::DrawAll(renderer);
        renderer.EndFrame();
        return renderer.lastFrame();
    }
    Runtime rt;
    NullRenderer renderer;
};

TEST_F(WorldDrawerTest, SpritesFollowTheirObjectsAndSortByLayerAndOrder) {
    GameObject* parent = GameObject::Create("Lane");
    parent->transform().SetLocalPosition({1, 2, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* ghost = GameObject::Create("Ghost", parent);
    // The parent at (1, 2), scaled by 2, puts this at x 1 + 2 * 1 = 3 and y 2 + 2 * 0 = 2, and
    // makes the 0.5 x 0.6 sprite 1 x 1.2.
    ghost->transform().SetLocalPosition({1, 0, 0});
    ghost->transform().SetLocalRotationZ(30);
    auto* s = ghost->AddComponent<SpriteRenderer>();
    s->sprite = "ghost.svg";
    s->size = {0.5f, 0.6f};
    s->sortingOrder = 5;
    s->color = Color(1, 1, 1, 0.5f);
    auto* back = GameObject::Create("Back")->AddComponent<SpriteRenderer>();
    back->sprite = "back.svg";
    // Created after the ghost but ordered below it, so it has to come first in the list.
    back->sortingOrder = -10;
    auto* hidden = GameObject::Create("Hidden")->AddComponent<SpriteRenderer>();
    hidden->sprite = "x.svg";
    // An inactive object and a disabled component are separate ways to hide a sprite; neither may
    // yield a command, which leaves two of the four.
    hidden->gameObject().SetActive(false);
    auto* off = GameObject::Create("Off")->AddComponent<SpriteRenderer>();
    off->sprite = "y.svg";
    off->SetEnabled(false);
    rt.RunFrame();

    auto f = Frame();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(std::get<SpriteDraw>(f[0]).sprite, "back.svg");
    const auto& d = std::get<SpriteDraw>(f[1]);
    EXPECT_EQ(d.space, DrawSpace::World);
    EXPECT_NEAR(d.position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(d.position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(d.size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(d.size.y, 1.2f, 1e-5f);
    EXPECT_NEAR(d.rotation, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d.tint.a, 0.5f);
    EXPECT_EQ(d.sort.orderInLayer, 5);
}

TEST_F(WorldDrawerTest, TheSceneCameraDrivesTheView) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->transform().SetLocalPosition({0.1f, 0, -10});
    camObject->AddComponent<WorldCamera>()->orthographicSize = 9.6f;
    rt.RunFrame();
    Frame();
    EXPECT_FLOAT_EQ(renderer.camera().position.x, 0.1f);
    EXPECT_FLOAT_EQ(renderer.camera().orthographicSize, 9.6f);
    EXPECT_FLOAT_EQ(renderer.camera().pixelsPerUnit(), 100.0f);
    // No runtime frame follows, so the drawer must read the transform afresh, and a plain 0 has to
    // replace the 0.1.
    camObject->transform().SetLocalPosition({0, 0, -10});  // a shake ends at x = 0
    Frame();
    EXPECT_FLOAT_EQ(renderer.camera().position.x, 0.0f);
}

TEST_F(WorldDrawerTest, LinesInLocalSpaceMoveWithTheirObjectAndParticlesDraw) {
    GameObject* o = GameObject::Create("Trail");
    o->transform().SetLocalPosition({5, 0, 0});
    auto* line = o->AddComponent<LineRenderer>();
    // The points are offsets from the object at x 5, so (1, 1) is drawn at (6, 1).
    line->useWorldSpace = false;
    line->points = {{0, 0, 0}, {1, 1, 0}};
    line->startColor = Color::red();
    ParticleSystem sparks;
    auto* p = o->AddComponent<ParticleRenderer>();
    // A plain pointer is kept and the draw command carries it on, so the system must live until
    // the commands have been used.
    p->system = &sparks;
    p->sortingLayer = 2;
    rt.RunFrame();

    auto f = Frame();
    ASSERT_EQ(f.size(), 2u);
    const auto& l = std::get<LineDraw>(f[0]);
    EXPECT_EQ(l.points[0], Vector2(5, 0));
    EXPECT_EQ(l.points[1], Vector2(6, 1));
    EXPECT_EQ(l.startColor, Color::red());
    EXPECT_EQ(std::get<ParticleDraw>(f[1]).system, &sparks);
}

}  // namespace
}  // namespace Engine
