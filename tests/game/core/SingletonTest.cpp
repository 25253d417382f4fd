/*
 * Follows a singleton service through creation on first request, scene loads, duplicates and
 * destruction. Each test opens its own Runtime, and the service's state belongs to that Runtime,
 * so an instance or a destroyed mark does not carry over into the next test. Destruction takes
 * effect when a frame runs, which is why RunFrame stands between Destroy and the checks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/Singleton.h"

using namespace Engine;

namespace Corvane::SDK {
// The value tells a kept instance from a fresh one, which starts at 0. The namespace matters as
// well: the object's name includes it, while the log messages use the bare class name.
class AccountService : public Corvane::Core::Singleton<AccountService> {
  public:
    int value = 0;
};
}  // namespace Corvane::SDK

namespace {

using Corvane::SDK::AccountService;

TEST(SingletonTest, FirstRequestCreatesAndKeepsTheInstance) {
    Runtime rt;
    LogCapture log;
    AccountService* first = AccountService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "(singleton) Corvane::SDK::AccountService");
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("[Singleton] An instance of AccountService is needed "
                                         "in the scene, so '(singleton) "
                                         "Corvane::SDK::AccountService'"),
              std::string::npos);
    // Drops the creation message, so the empty log below shows that the second request created
    // nothing.
    log.Clear();
    EXPECT_EQ(AccountService::Instance(), first);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(SingletonTest, InstanceSurvivesSceneLoads) {
    Runtime rt;
    SceneManager::Register("Empty", [](Scene&) {});
    AccountService::Instance()->value = 7;
    SceneManager::LoadScene("Empty");
    rt.RunFrame();
    ASSERT_NE(AccountService::Instance(), nullptr);
    // A service created again after the load would read 0 here.
    EXPECT_EQ(AccountService::Instance()->value, 7);
}

TEST(SingletonTest, PlacedInstanceIsUsedWithoutCreatingAnother) {
    Runtime rt;
    auto* placed = GameObject::Create("Services")->AddComponent<AccountService>();
    rt.RunFrame();
    LogCapture log;
    // Awake already took it, so the request finds it without a search.
    EXPECT_EQ(AccountService::Instance(), placed);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(SingletonTest, DuplicateDestroysItselfAndTheFirstStays) {
    Runtime rt;
    AccountService* first = AccountService::Instance();
    GameObject* dupObject = GameObject::Create("Duplicate");
    auto* dup = dupObject->AddComponent<AccountService>();
    // The duplicate is already marked while it is being added, before any frame has run.
    EXPECT_TRUE(dup->objectToBeDestroyed());
    // Taken while the object still exists; it turns false once the object is gone, whereas a raw
    // pointer could not be tested after the frame.
    Ref<GameObject> dupRef(dupObject);
    rt.RunFrame();
    EXPECT_FALSE(dupRef);
    EXPECT_EQ(AccountService::Instance(), first);
}

TEST(SingletonTest, AfterTheInstanceIsDestroyedRequestsReturnNoneWithWarning) {
    Runtime rt;
    AccountService* first = AccountService::Instance();
    Destroy(&first->gameObject());
    rt.RunFrame();
    LogCapture log;
    // Destroying the instance does not make room for a new one: within this Runtime, later
    // requests get null and a warning.
    EXPECT_EQ(AccountService::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[Singleton] Instance 'AccountService' already destroyed on "
                             "application quit. Won't create again - returning null."));
}

TEST(SingletonTest, ANewRuntimeStartsAfresh) {
    {
        // The inner block ends this Runtime, and its destroyed mark with it, before the next one
        // is made.
        Runtime rt;
        Destroy(&AccountService::Instance()->gameObject());
        rt.RunFrame();
    }
    Runtime rt;
    EXPECT_NE(AccountService::Instance(), nullptr);
}

TEST(SingletonTest, TwoRuntimesInOneProcessKeepAnInstanceEach) {
    // Held by pointer so that it stays alive, with its instance set to 1, while the second Runtime
    // runs.
    auto first = std::make_unique<Runtime>();
    AccountService::Instance()->value = 1;
    {
        Runtime second;  // current while it lives
        AccountService* own = AccountService::Instance();
        ASSERT_NE(own, nullptr);
        // Reading 0 and not 1 shows that this is a separate instance.
        EXPECT_EQ(own->value, 0);
        EXPECT_EQ(own->gameObject().scene(), &second.persistentScene());
    }
}

}  // namespace
