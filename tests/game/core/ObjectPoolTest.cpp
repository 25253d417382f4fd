/*
 * Checks how a pool creates, hands out, takes back and reuses its copies. The tests add a pool to
 * an object and run one frame, in which the initial copies are made, before they ask for any. A
 * copy's active flag carries the state: handing out switches it on, and once it is off the copy is
 * free again, whoever switched it.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/ObjectPool.h"

using namespace Engine;
using Corvane::Core::ObjectPool;

namespace {

class Bolt : public Component {
  public:
    int id = 0;
};

// The template given to the pools. It has to pass the parent on, because the copies are expected
// to sit under the pool's own transform.
GameObject* MakeBolt(GameObject* parent) {
    GameObject* o = GameObject::Create("Bolt", parent);
    o->AddComponent<Bolt>();
    return o;
}

TEST(ObjectPoolTest, StartCreatesInitialCopiesHidden) {
    Runtime rt;
    auto* pool = GameObject::Create("Pool")->AddComponent<ObjectPool<Bolt>>(MakeBolt, 3);
    rt.RunFrame();
    ASSERT_EQ(pool->Count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(pool->At(i)->activeSelf());
        EXPECT_EQ(pool->At(i)->transform().parent(), &pool->gameObject().transform());
    }
    EXPECT_EQ(pool->instancesOfComponents().size(), 3u);
}

TEST(ObjectPoolTest, GrowsOnDemandAndReusesTheLowestFreeCopy) {
    Runtime rt;
    auto* pool = GameObject::Create("Pool")->AddComponent<ObjectPool<Bolt>>(MakeBolt, 3);
    rt.RunFrame();
    std::vector<Bolt*> taken;
    // The fourth request finds all three copies in use, so the pool adds one at the end, at index
    // 3.
    for (int i = 0; i < 4; ++i)
        taken.push_back(pool->GetObjectComponent());
    EXPECT_EQ(pool->Count(), 4u);
    EXPECT_EQ(taken[3], pool->instancesOfComponents()[3]);
    for (Bolt* b : taken)
        EXPECT_TRUE(b->gameObject().activeSelf());

    pool->ReturnObject(&taken[1]->gameObject());
    // Copy 1 is the only free one, so it must come back and the count stays at 4.
    EXPECT_EQ(pool->GetObjectComponent(), taken[1]);
    EXPECT_EQ(pool->Count(), 4u);
}

TEST(ObjectPoolTest, ComponentsStayParallelToCopies) {
    Runtime rt;
    auto* pool = GameObject::Create("Pool")->AddComponent<ObjectPool<Bolt>>(MakeBolt, 2);
    rt.RunFrame();
    // Five requests on two initial copies force three additions, and index i must still mean the
    // same object in both lists.
    for (int i = 0; i < 5; ++i)
        pool->GetObject();
    ASSERT_EQ(pool->instancesOfComponents().size(), pool->Count());
    for (size_t i = 0; i < pool->Count(); ++i)
        EXPECT_EQ(&pool->instancesOfComponents()[i]->gameObject(), pool->At(i));
}

TEST(ObjectPoolTest, ResetFreesEveryCopyAndNeverShrinks) {
    Runtime rt;
    auto* pool = GameObject::Create("Pool")->AddComponent<ObjectPool<>>(MakeBolt, 1);
    rt.RunFrame();
    GameObject* a = pool->GetObject();
    GameObject* b = pool->GetObject();
    pool->Reset();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // One initial copy and one added on demand; both are still there after the reset.
    EXPECT_EQ(pool->Count(), 2u);
    EXPECT_EQ(pool->GetObject(), a);
}

TEST(ObjectPoolTest, DeactivatingACopyElsewhereReturnsIt) {
    Runtime rt;
    auto* pool = GameObject::Create("Pool")->AddComponent<ObjectPool<>>(MakeBolt, 2);
    rt.RunFrame();
    GameObject* a = pool->GetObject();
    pool->GetObject();
    a->SetActive(false);  // its own end of life
    // ReturnObject was not called, and the other copy is still active, so only this one can be
    // handed out.
    EXPECT_EQ(pool->GetObject(), a);
}

TEST(ObjectPoolTest, PoolWithoutTemplateLogsAndHandsOutNothing) {
    Runtime rt;
    auto* pool = GameObject::Create("Empty")->AddComponent<ObjectPool<Bolt>>();
    rt.RunFrame();
    // Starts after the first frame, so the error must come from the request itself.
    LogCapture log;
    EXPECT_EQ(pool->GetObjectComponent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ObjectPool 'Empty' has no template"));
}

}  // namespace
