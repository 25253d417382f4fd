/*
 * Checks circle geometry first as plain arithmetic, then as queries over colliders in a running
 * scene. The geometry tests need no runtime, while the query tests use a fixture that owns one and
 * places circle colliders under a board object. Queries narrow the colliders by distance, layer
 * mask, activity and board, and return them nearest first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Geometry2D.h"
#include "engine/physics/Physics2D.h"

namespace {

using Corvane::Gameplay::Physics::CircleCollider2D;
using Corvane::Gameplay::Physics::Geometry2D;
using Corvane::Gameplay::Physics::Physics2D;
using Corvane::Gameplay::Physics::PhysicsLayers;
using Corvane::Gameplay::Physics::RaycastHit2D;
using Engine::Vector2;

// The expected value is how far the moving circle's centre travels before the two touch; a
// castRadius of zero makes it a ray.
struct CastCase {
    const char* name;
    Vector2 origin;
    float castRadius;
    Vector2 direction;
    float maxDistance;
    Vector2 center;
    float radius;
    float expected;  // negative: no hit
};

TEST(Geometry2DTest, CircleCastDistances) {
    // Contact comes when the centres are as far apart as the radii together. Straight ahead that
    // is 10 - (0.5 + 0.5) = 9, which a limit of 8 no longer reaches. A side offset of 1.0 just
    // touches at 5, and 1.01 misses. The direction {0, 7} still gives 4 - 1 = 3, so distances do
    // not scale with its length.
    const CastCase cases[] = {
        {"straight ahead", {0, 0}, 0.5f, {0, 1}, 32, {0, 10}, 0.5f, 9.0f},
        {"already overlapping", {0, 0}, 0.5f, {0, 1}, 32, {0.6f, 0.2f}, 0.5f, 0.0f},
        {"grazing the side", {0, 0}, 0.5f, {0, 1}, 32, {1.0f, 5}, 0.5f, 5.0f},
        {"just past the side", {0, 0}, 0.5f, {0, 1}, 32, {1.01f, 5}, 0.5f, -1},
        {"behind the origin", {0, 0}, 0.5f, {0, 1}, 32, {0, -5}, 0.5f, -1},
        {"beyond the distance", {0, 0}, 0.5f, {0, 1}, 8, {0, 10}, 0.5f, -1},
        {"a ray", {0, 0}, 0.0f, {1, 0}, 32, {4, 0}, 1.0f, 3.0f},
        {"unnormalised direction", {0, 0}, 0.0f, {0, 7}, 32, {0, 4}, 1.0f, 3.0f},
        {"zero direction", {0, 0}, 0.5f, {0, 0}, 32, {0, 4}, 0.5f, -1},
    };
    for (const CastCase& c : cases) {
        auto t = Geometry2D::CircleCastDistance(c.origin, c.castRadius, c.direction, c.maxDistance,
                                                c.center, c.radius);
        // Zero is a real result, for circles that overlap from the start, so only negative values
        // stand for a miss.
        if (c.expected < 0) {
            EXPECT_FALSE(t.has_value()) << c.name;
        } else {
            // Ends the test here on a miss, before the empty optional would be read.
            ASSERT_TRUE(t.has_value()) << c.name;
            EXPECT_NEAR(*t, c.expected, 1e-3) << c.name;
        }
    }
}

TEST(Geometry2DTest, TouchingCirclesOverlap) {
    // Centres 2 apart with radii 1 + 1 touch exactly, and that counts as overlap.
    EXPECT_TRUE(Geometry2D::CirclesOverlap({0, 0}, 1, {2, 0}, 1));
    EXPECT_FALSE(Geometry2D::CirclesOverlap({0, 0}, 1, {2.01f, 0}, 1));
}

class Physics2DTest : public ::testing::Test {
  protected:
    // Places the body in world coordinates whatever its parent; the radius is the collider's own,
    // before scaling.
    CircleCollider2D* Add(Engine::GameObject* parent, Vector2 at, float radius,
                          int layer = PhysicsLayers::Ghost) {
        auto* o = Engine::GameObject::Create("Body", parent);
        o->transform().SetPosition(Engine::Vector3(at.x, at.y, 0));
        o->SetLayer(layer);
        auto* c = o->AddComponent<CircleCollider2D>();
        c->radius = radius;
        return c;
    }
    Engine::Runtime rt;
};

TEST_F(Physics2DTest, OverlapFindsNearestFirstAndHonoursLimitMaskAndActivity) {
    auto* root = Engine::GameObject::Create("Board");
    auto* far = Add(root, {3, 0}, 0.5f);
    auto* near = Add(root, {1, 0}, 0.5f);
    auto* other = Add(root, {0.5f, 0}, 0.5f, PhysicsLayers::Default);
    auto* hidden = Add(root, {0, 0.5f}, 0.5f);
    hidden->gameObject().SetActive(false);
    Add(root, {10, 0}, 0.5f);

    auto mask = PhysicsLayers::Mask(PhysicsLayers::Ghost);
    // The far one, centred at distance 3, is within 3 + 0.5. The others drop out by layer, by
    // inactivity or by distance. The far one was added before the near one, so creation order
    // would give the reverse.
    auto all = Physics2D::OverlapCircleAll({0, 0}, 3.0f, mask);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], near);
    EXPECT_EQ(all[1], far);
    // The limit must keep the nearest, not the first one created.
    auto one = Physics2D::OverlapCircleAll({0, 0}, 3.0f, mask, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], near);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 3.0f, PhysicsLayers::All).size(), 3u);
    (void)other;

    hidden->gameObject().SetActive(true);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 3.0f, mask).size(), 3u);
}

TEST_F(Physics2DTest, ScaleGrowsTheColliderAndDestroyedCollidersLeave) {
    auto* root = Engine::GameObject::Create("Board");
    auto* c = Add(root, {0, 2}, 0.5f);
    // The centre is 2 away while the radii add up to 1.5, so nothing is found yet.
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1.0f).empty());
    root->transform().SetLocalScale(Engine::Vector3(1, 1, 1));
    // Scaling makes the radius 0.5 * 2.2 = 1.1, and 1 + 1.1 now reaches past 2.
    c->transform().SetLocalScale(Engine::Vector3(2.2f, 2.2f, 1));
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 1.0f).size(), 1u);
    size_t before = Physics2D::ActiveColliderCount();
    Engine::Destroy(root);
    // Destroy is followed by a frame before the count is read again. Only the board is destroyed,
    // and its child collider must go with it.
    rt.RunFrame(0.02);
    EXPECT_EQ(Physics2D::ActiveColliderCount(), before - 1);
}

TEST_F(Physics2DTest, ScopedQueriesSeeOnlyTheirOwnBoard) {
    auto* a = Engine::GameObject::Create("BoardA");
    auto* b = Engine::GameObject::Create("BoardB");
    auto* mine = Add(a, {0, 1}, 0.5f);
    Add(b, {0, 1}, 0.5f);
    // Both colliders have the same place and size, so only the board passed last can tell them
    // apart.
    auto found = Physics2D::OverlapCircleAll({0, 0}, 1.0f, PhysicsLayers::All, -1, &a->transform());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], mine);
}

TEST_F(Physics2DTest, CircleCastOrdersHitsAlongTheLineAndStopsAtTheBuffer) {
    auto* root = Engine::GameObject::Create("Board");
    auto* third = Add(root, {0, 9}, 0.5f);
    auto* first = Add(root, {0.3f, 3}, 0.5f);
    auto* second = Add(root, {-0.3f, 6}, 0.5f);
    Add(root, {3, 6}, 0.5f);  // off the line
    std::vector<RaycastHit2D> hits(2);
    // The result is the number of entries filled, at most the buffer's size. Three colliders lie
    // on the line, and the two nearest are kept although the third was added first.
    int n = Physics2D::CircleCastNonAlloc({0, 0}, 0.25f, {0, 1}, hits, 32.0f);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider, first);
    EXPECT_EQ(hits[1].collider, second);
    std::vector<RaycastHit2D> more(10);
    EXPECT_EQ(Physics2D::CircleCastNonAlloc({0, 0}, 0.25f, {0, 1}, more, 32.0f), 3);
    EXPECT_EQ(more[2].collider, third);
    // The radii add up to 0.75 and the circle lies 0.3 off the line, so contact comes sqrt(0.5625
    // - 0.09), about 0.687, before y = 3, at about 2.313.
    EXPECT_NEAR(more[0].distance, 3.0f - std::sqrt(0.75f * 0.75f - 0.09f), 1e-3);
    // The second contact lies at about 5.313, beyond the limit of 4, so one hit is left.
    EXPECT_EQ(Physics2D::CircleCastNonAlloc({0, 0}, 0.25f, {0, 1}, more, 4.0f), 1);
}

}  // namespace
