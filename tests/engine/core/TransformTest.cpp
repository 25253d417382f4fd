/*
 * Checks that world positions worked out through a chain of parents follow changes of position,
 * rotation, scale and parent at once. The tests set values and read position() back without
 * running a frame, so nothing may wait for one. Comparisons allow a small tolerance for float
 * rounding.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {

// A level that stops being rotated or scaled places points plainly again, and the reverse.
TEST(TransformTest, RotatingAndScalingALevelChangesItsChildrenAtOnce) {
    Runtime rt;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    parent->transform().SetLocalPosition({5, 0, 0});
    child->transform().SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(child->transform().position().x, 6.0f, 1e-5);

    parent->transform().SetLocalScale({3, 3, 1});
    // The parent's scale stretches the child's offset but not the parent's own position: 5 + 3 * 1
    // = 8.
    EXPECT_NEAR(child->transform().position().x, 8.0f, 1e-5);
    parent->transform().SetLocalScale({1, 1, 1});
    // With the scale back at 1, a quarter turn takes the child's offset from (1, 0) to (0, 1),
    // which puts it at (5, 1).
    parent->transform().SetRotationZ(90);
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 5.0f, 1e-5);
    EXPECT_NEAR(p.y, 1.0f, 1e-5);
    parent->transform().SetLocalRotationZ(0);
    EXPECT_NEAR(child->transform().position().x, 6.0f, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 0.0f, 1e-5);
}

TEST(TransformTest, ReparentingPlacesThroughTheNewParent) {
    Runtime rt;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform().SetLocalPosition({10, 0, 0});
    b->transform().SetLocalPosition({0, 20, 0});
    GameObject* child = GameObject::Create("child", a);
    // With false the local position is kept, so the child moves from (10, 0) to (0, 20) and does
    // not hold its world place.
    child->transform().SetParent(&b->transform(), false);
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-5);
    EXPECT_NEAR(p.y, 20.0f, 1e-5);
    // Without a parent the local position, still zero, is the world position.
    child->transform().SetParent(nullptr, false);
    EXPECT_EQ(child->transform().parent(), nullptr);
    EXPECT_NEAR(child->transform().position().y, 0.0f, 1e-5);
}

// Deeper than the inverse placement keeps on its stack: a world position still round-trips.
TEST(TransformTest, DeepHierarchyRoundTripsAWorldPosition) {
    Runtime rt;
    GameObject* level = GameObject::Create("root");
    for (int i = 0; i < 40; ++i) {
        level = GameObject::Create("level", level);
        level->transform().SetLocalPosition({1, 0.5f, 0});
        // Plain, rotated and scaled levels alternate, and the first one is both, so the inverse
        // has to deal with each kind along the way.
        if (i % 7 == 0) level->transform().SetLocalRotationZ(15);
        if (i % 11 == 0) level->transform().SetLocalScale({1.25f, 0.8f, 1});
    }
    const Vector3 target{3, -4, 0};
    // The target is converted down through 40 ancestors to a local position, and reading it goes
    // back up. Rounding adds up over them, hence the wider tolerance of 1e-3.
    level->transform().SetPosition(target);
    Vector3 back = level->transform().position();
    EXPECT_NEAR(back.x, target.x, 1e-3);
    EXPECT_NEAR(back.y, target.y, 1e-3);
    EXPECT_NEAR(back.z, target.z, 1e-3);
}

}  // namespace
