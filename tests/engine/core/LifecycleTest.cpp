/*
 * Checks the order of component callbacks and the rules for activating, destroying, placing and
 * finding objects and for loading scenes. Recorder components append their tag and callback name
 * to one global list, which tests compare as a whole and clear between steps. Much of the work is
 * deferred: destruction, scene loads and posted callbacks take effect only when the test runs a
 * frame. Many frames have length 0.0, which keeps physics steps out of the recorded list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

// Shared by the recorders in a test, so calls from different objects appear in the order they
// happened. The fixture empties it before each test.
std::vector<std::string> g_calls;

// The tag tells apart the entries of several recorders, as in "a.Awake".
class Recorder : public Component {
  public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    void Awake() override { g_calls.push_back(_tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(_tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(_tag + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(_tag + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(_tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(_tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(_tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(_tag + ".OnDestroy"); }

  private:
    std::string _tag;
};

// Finds its sibling when it wakes, as scene components do.
class SiblingFinder : public Component {
  public:
    // Gives null if the sibling hasn't been added by the time this wakes, which is what the batch
    // test relies on.
    void Awake() override { found = GetComponent<Recorder>(); }
    Recorder* found = nullptr;
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    // Each test gets its own Runtime, built before SetUp runs.
    Runtime rt;
};

TEST_F(LifecycleTest, OrderFromCreationToDestruction) {
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    // A frame of 0.02 s owes exactly one physics step, hence the single FixedUpdate, which comes
    // after Start and before Update.
    rt.RunFrame(0.02);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_calls.clear();
    Destroy(o);
    EXPECT_TRUE(g_calls.empty()) << "destruction waits for the end of the frame";
    // The object still gets this frame's Update and LateUpdate before it goes. No time passes, so
    // no FixedUpdate is listed.
    rt.RunFrame(0.0);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, StartRunsOnceAndOnlyWhenActive) {
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    o->AddComponent<Recorder>("a");
    EXPECT_TRUE(g_calls.empty()) << "an inactive object's components wake on activation";
    rt.RunFrame(0.0);
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    rt.RunFrame(0.0);
    // Switching off and on again gives OnDisable and OnEnable at once, but no second Awake or
    // Start.
    o->SetActive(false);
    o->SetActive(true);
    rt.RunFrame(0.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                                 "a.LateUpdate", "a.OnDisable", "a.OnEnable",
                                                 "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, BatchWakesAfterTheBuilderSoSiblingsExist) {
    // The finder is added before the recorder on purpose: if components woke as they were added,
    // it would look for a sibling that isn't there yet.
    Prefab prefab = [](GameObject* parent) {
        GameObject* o = GameObject::Create("thing", parent);
        o->AddComponent<SiblingFinder>();
        o->AddComponent<Recorder>("r");
        return o;
    };
    GameObject* made = Prefabs::Instantiate(prefab);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetComponent<SiblingFinder>()->found, nullptr);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenOnly) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Recorder>("c");
    g_calls.clear();
    parent->SetActive(false);
    // The child's own flag is untouched; only its state in the hierarchy follows the parent.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    // No second OnDisable is expected from this, as the component was already disabled through the
    // parent.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(child->activeInHierarchy()) << "its own flag still keeps it off";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdates) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>("a");
    // Gets Start out of the way, so that an empty list afterwards means no callback ran.
    rt.RunFrame(0.0);
    r->SetEnabled(false);
    g_calls.clear();
    rt.RunFrame(0.02);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, RefTurnsNullAfterDestruction) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>("a");
    Ref<GameObject> ref(o);
    Ref<Recorder> cref(r);
    Destroy(o);
    // Destroy only marks the object, so references stay valid until the frame ends.
    EXPECT_TRUE(ref);
    EXPECT_FALSE(ref.expired());
    rt.RunFrame(0.0);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_TRUE(cref.expired()) << "gone, as against never set";
    // A reference that was never set is null but not expired, which lets a caller tell "destroyed"
    // from "not assigned".
    EXPECT_FALSE(Ref<Recorder>().expired());
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>("a");
    Destroy(r);
    rt.RunFrame(0.0);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    // The component gets its OnDestroy although its object lives on.
    EXPECT_EQ(g_calls.back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, TransformWorldPlacementThroughParents) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotationZ(90);
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("child", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotate, then move: (1,0,0) becomes (2,0,0), turned by 90 degrees (0,2,0), and
    // with the parent's offset (10,2,0).
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 10.0f, 1e-4);
    EXPECT_NEAR(p.y, 2.0f, 1e-4);
    // Sets a world position, so it must be taken back through the parent: the local position
    // becomes (0,5,0), which maps to the world origin again.
    child->transform().SetPosition({0, 0, 0});
    Vector3 back = child->transform().position();
    EXPECT_NEAR(back.x, 0.0f, 1e-4);
    EXPECT_NEAR(back.y, 0.0f, 1e-4);
    child->transform().SetParent(nullptr);
    EXPECT_NEAR(child->transform().localPosition().x, 0.0f, 1e-4);
    EXPECT_EQ(parent->transform().childCount(), 0);
}

TEST_F(LifecycleTest, SiblingOrder) {
    GameObject* parent = GameObject::Create("p");
    GameObject* a = GameObject::Create("a", parent);
    GameObject* b = GameObject::Create("b", parent);
    b->transform().SetAsFirstSibling();
    // GetChild returns a transform, so the comparison goes through its object.
    EXPECT_EQ(&parent->transform().GetChild(0)->gameObject(), b);
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndTellsListeners) {
    SceneManager::Register("TestSceneA", [](Scene&) { GameObject::Create("fromA"); });
    SceneManager::Register("TestSceneB", [](Scene&) { GameObject::Create("fromB"); });
    SceneManager::LoadScene("TestSceneA");
    // The load is only requested above; the scene is built during this frame.
    rt.RunFrame(0.0);
    ASSERT_NE(rt.activeScene().FindRoot("fromA"), nullptr);
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Recorder>("k");
    // Moves the object to the persistent scene, so replacing the active scene leaves it alone.
    DontDestroyOnLoad(keeper);
    // A Ref and not a raw pointer, because the object is destroyed by the next load and the test
    // has to see that.
    Ref<GameObject> fromA(rt.activeScene().FindRoot("fromA"));

    std::string loaded;
    int token = SceneManager::AddSceneLoadedListener([&](Scene& s) { loaded = s.name(); });
    SceneManager::LoadScene("TestSceneB");
    rt.RunFrame(0.0);
    // The listener writes to a local of this test, so it is removed before that local goes away.
    SceneManager::RemoveSceneLoadedListener(token);
    EXPECT_EQ(loaded, "TestSceneB");
    EXPECT_FALSE(fromA);
    EXPECT_NE(rt.activeScene().FindRoot("fromB"), nullptr);
    EXPECT_NE(rt.persistentScene().FindRoot("keeper"), nullptr);
    // The only Recorder is on the keeper, so the search has to cover the persistent scene as well.
    EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, AsyncLoadWaitsForActivation) {
    SceneManager::Register("TestSceneC", [](Scene&) { GameObject::Create("fromC"); });
    auto op = SceneManager::LoadSceneAsync("TestSceneC");
    // Holds the load just short of activation. Progress stops at 0.9 for as long as this is false,
    // however many frames run.
    op->allowSceneActivation = false;
    rt.RunFrame(0.0);
    rt.RunFrame(0.0);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    // The next frame then activates the scene and completes the operation.
    op->allowSceneActivation = true;
    rt.RunFrame(0.0);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(rt.activeScene().name(), "TestSceneC");
}

TEST_F(LifecycleTest, UnknownSceneIsLoggedAndIgnored) {
    LogCapture log;
    SceneManager::LoadScene("NoSuchScene");
    rt.RunFrame(0.0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));
    // A failed load must leave the scene the Runtime started with, named "Untitled", in place.
    EXPECT_EQ(rt.activeScene().name(), "Untitled");
}

TEST_F(LifecycleTest, PostedCallbacksRunAtFrameStart) {
    int ran = 0;
    rt.Post([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    rt.RunFrame(0.0);
    EXPECT_EQ(ran, 1);
    // A second frame shows that a posted callback is taken off the queue once it has run.
    rt.RunFrame(0.0);
    EXPECT_EQ(ran, 1);
}

// The initial values are the opposite of what the test sends, so a notification that never arrives
// is noticed.
class PauseListener : public Component {
  public:
    void OnApplicationPause(bool p) override { paused = p; }
    void OnApplicationFocus(bool f) override { focused = f; }
    bool paused = false;
    bool focused = true;
};

TEST_F(LifecycleTest, PauseAndFocusReachActiveComponents) {
    auto* l = GameObject::Create("o")->AddComponent<PauseListener>();
    // Both notifications reach the component during the call itself; no frame is run in this test.
    rt.NotifyApplicationPause(true);
    rt.NotifyApplicationFocus(false);
    EXPECT_TRUE(l->paused);
    EXPECT_FALSE(l->focused);
}

}  // namespace
