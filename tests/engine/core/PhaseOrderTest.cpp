// Within one frame phase components run in the order they were attached, whatever happened to
// them since; changes made by a running component reach those after it in the same phase.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {

// Shared by every component in the tests. Comparing the log whole or filtered checks order,
// missing calls and repeated calls alike.
std::vector<std::string> g_phaseCalls;

// Writes "tag.Phase" to the log before it runs a hook, so a component's own entry comes ahead of
// whatever its hook causes.
class Scripted : public Component {
  public:
    explicit Scripted(std::string tag) : _tag(std::move(tag)) {}
    void Start() override { g_phaseCalls.push_back(_tag + ".Start"); }
    void FixedUpdate() override {
        g_phaseCalls.push_back(_tag + ".Fixed");
        if (onFixed) {
            // Moved into a local, the callable lives on the stack while it runs and does not
            // depend on the member.
            auto run = std::move(onFixed);
            run();
        }
    }
    void Update() override {
        g_phaseCalls.push_back(_tag + ".Update");
        if (onUpdate) {
            auto run = std::move(onUpdate);  // once: the hook may destroy this very component
            run();
        }
    }
    void LateUpdate() override { g_phaseCalls.push_back(_tag + ".Late"); }

    // Set by a test after Make; while empty, the phase only logs.
    std::function<void()> onFixed;
    std::function<void()> onUpdate;

  private:
    std::string _tag;
};

// Has only a late phase; the others are the empty base ones.
class LateOnly : public Component {
  public:
    void LateUpdate() override { g_phaseCalls.push_back("late.Late"); }
};

// Holds the runtime as a member, so it exists before a test body creates objects and ends after
// each test. The log is global and outlives the fixture, hence the clearing in SetUp.
class PhaseOrderTest : public ::testing::Test {
  protected:
    void SetUp() override { g_phaseCalls.clear(); }

    // Gives each component an object of its own, so the order of the Make calls is the attachment
    // order the tests expect back.
    Scripted* Make(const std::string& tag) {
        return GameObject::Create(tag)->AddComponent<Scripted>(tag);
    }
    // One frame without fixed steps, its Update calls only.
    std::vector<std::string> UpdatesOfOneFrame() {
        // Drops entries of earlier frames, so that the result covers exactly the frame run next.
        g_phaseCalls.clear();
        rt.RunFrame(0.0);
        std::vector<std::string> updates;
        // The suffix test leaves out Start and Late entries, which belong to other phases.
        for (const std::string& call : g_phaseCalls)
            if (call.ends_with(".Update")) updates.push_back(call);
        return updates;
    }

    Runtime rt;
};

using Calls = std::vector<std::string>;

// Takes a out for one frame, then brings it back while c goes out. If returning components were
// simply appended, the last frame would give b, a, c instead of a, b, c.
TEST_F(PhaseOrderTest, DisablingAndReactivatingKeepsTheAttachmentOrder) {
    Scripted* a = Make("a");
    Make("b");
    Scripted* c = Make("c");
    rt.RunFrame(0.0);
    a->SetEnabled(false);
    rt.RunFrame(0.0);
    c->gameObject().SetActive(false);
    a->SetEnabled(true);
    rt.RunFrame(0.0);
    c->gameObject().SetActive(true);
    EXPECT_EQ(UpdatesOfOneFrame(), (Calls{"a.Update", "b.Update", "c.Update"}));
}

// One change made in the middle of an Update phase, with the Update calls expected in that frame
// and in the one after it.
struct MidPhaseCase {
    const char* name;
    // What the middle component does to the first or the last during its Update.
    std::function<void(Scripted* first, Scripted* last)> act;
    Calls sameFrame;
    Calls nextFrame;
};

class PhaseOrderMidPhase : public PhaseOrderTest,
                           public ::testing::WithParamInterface<MidPhaseCase> {};

// The hook sits on the middle component, so when it runs the first has had its turn and the last
// has not. That shows whether a change takes effect at once or only from the next frame.
TEST_P(PhaseOrderMidPhase, ChangesReachOnlyThoseStillToRun) {
    Scripted* first = Make("first");
    Scripted* middle = Make("middle");
    Scripted* last = Make("last");
    // Lets all three start while active, so that a later activation brings back a component that
    // has already started.
    rt.RunFrame(0.0);
    // The first and the last start out inactive for the cases that activate them.
    if (std::string(GetParam().name).starts_with("activate")) {
        // Both go inactive although each case activates only one, so the other is missing from
        // both expected lists: "activateLater" never shows first.Update.
        first->gameObject().SetActive(false);
        last->gameObject().SetActive(false);
    }
    // Capturing by reference is enough, since the hook runs inside the next call, while these
    // locals still exist.
    middle->onUpdate = [&] { GetParam().act(first, last); };
    // The hook fires in this first frame; the second frame shows only the lasting effect of the
    // change.
    EXPECT_EQ(UpdatesOfOneFrame(), GetParam().sameFrame);
    EXPECT_EQ(UpdatesOfOneFrame(), GetParam().nextFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhaseOrderMidPhase,
    ::testing::Values(
        MidPhaseCase{"activateLater",
                     [](Scripted*, Scripted* last) { last->gameObject().SetActive(true); },
                     {"middle.Update", "last.Update"},
                     {"middle.Update", "last.Update"}},
        MidPhaseCase{"activateEarlier",
                     [](Scripted* first, Scripted*) { first->gameObject().SetActive(true); },
                     {"middle.Update"},
                     {"first.Update", "middle.Update"}},
        MidPhaseCase{"disableLater",
                     [](Scripted*, Scripted* last) { last->SetEnabled(false); },
                     {"first.Update", "middle.Update"},
                     {"first.Update", "middle.Update"}},
        MidPhaseCase{"toggleEarlier",
                     [](Scripted* first, Scripted*) {
                         // The first has already updated, so switching it off and on must neither
                         // give it a second call in this frame nor move it in the next.
                         first->SetEnabled(false);
                         first->SetEnabled(true);
                     },
                     {"first.Update", "middle.Update", "last.Update"},
                     {"first.Update", "middle.Update", "last.Update"}},
        MidPhaseCase{"toggleLater",
                     [](Scripted*, Scripted* last) {
                         // The last leaves and returns before its turn, and is still expected to
                         // run once, in its old place.
                         last->gameObject().SetActive(false);
                         last->gameObject().SetActive(true);
                     },
                     {"first.Update", "middle.Update", "last.Update"},
                     {"first.Update", "middle.Update", "last.Update"}},
        MidPhaseCase{"destroyLaterNow",
                     [](Scripted*, Scripted* last) {
                         // Ends the object while the phase is still going through its components,
                         // so the component must be skipped without being touched again.
                         Runtime::Current()->DestroyImmediate(&last->gameObject());
                     },
                     {"first.Update", "middle.Update"},
                     {"first.Update", "middle.Update"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A newcomer sits out the whole frame in which it is added, its late phase included.
TEST_F(PhaseOrderTest, ComponentAddedDuringAPhaseStartsNextFrameAfterTheOthers) {
    Scripted* a = Make("a");
    Scripted* b = Make("b");
    rt.RunFrame(0.0);
    GameObject* host = &b->gameObject();
    // The hook runs on a, before b has its turn. The new component thus lands on an object still
    // to be updated and must nevertheless wait.
    a->onUpdate = [host] { host->AddComponent<Scripted>("added"); };
    g_phaseCalls.clear();
    rt.RunFrame(0.0);
    EXPECT_EQ(g_phaseCalls, (Calls{"a.Update", "b.Update", "a.Late", "b.Late"}));
    g_phaseCalls.clear();
    rt.RunFrame(0.0);
    // Start comes ahead of all the frame's updates, not just the newcomer's own; after that it
    // runs last in each phase, being attached last.
    EXPECT_EQ(g_phaseCalls, (Calls{"added.Start", "a.Update", "b.Update", "added.Update", "a.Late",
                                   "b.Late", "added.Late"}));
}

TEST_F(PhaseOrderTest, ObjectActivatedInAFixedStepStartsBeforeThatFrameUpdates) {
    Scripted* a = Make("a");
    GameObject* pooled = GameObject::Create("pooled");
    // Deactivated before the component is added, so the frame below does not start it and its
    // Start is still due when the fixed step activates it.
    pooled->SetActive(false);
    pooled->AddComponent<Scripted>("pooled");
    rt.RunFrame(0.0);
    a->onFixed = [pooled] { pooled->SetActive(true); };
    g_phaseCalls.clear();
    // Long enough for exactly one fixed step, as the single a.Fixed shows. The activated component
    // gets no fixed call in that step, but starts in time for Update.
    rt.RunFrame(0.02);
    EXPECT_EQ(g_phaseCalls, (Calls{"a.Fixed", "pooled.Start", "a.Update", "pooled.Update", "a.Late",
                                   "pooled.Late"}));
}

TEST_F(PhaseOrderTest, PooledObjectComesBackInItsPlace) {
    Make("early");
    GameObject* pooled = GameObject::Create("pooled");
    pooled->AddComponent<Scripted>("pooled");
    Make("late");
    rt.RunFrame(0.0);
    for (int round = 0; round < 3; ++round) {
        // From the second round on, the object is switched off again with no frame since it was
        // switched on, so its place must survive an activation that never led to an update.
        pooled->SetActive(false);
        EXPECT_EQ(UpdatesOfOneFrame(), (Calls{"early.Update", "late.Update"}));
        pooled->SetActive(true);
    }
    EXPECT_EQ(UpdatesOfOneFrame(), (Calls{"early.Update", "pooled.Update", "late.Update"}));
}

TEST_F(PhaseOrderTest, ComponentDestroyingItselfMidPhaseLetsTheRestRun) {
    Scripted* a = Make("a");
    Make("b");
    rt.RunFrame(0.0);
    a->onUpdate = [a] { Runtime::Current()->DestroyImmediate(&a->gameObject()); };
    // The entry of a is logged before its hook destroys it, so it still appears here, and b must
    // get its turn although the component before it is gone.
    EXPECT_EQ(UpdatesOfOneFrame(), (Calls{"a.Update", "b.Update"}));
    EXPECT_EQ(UpdatesOfOneFrame(), (Calls{"b.Update"}));
}

TEST_F(PhaseOrderTest, ComponentWithOnlySomePhasesRunsInThoseInOrder) {
    Make("a");
    GameObject::Create("late")->AddComponent<LateOnly>();
    Make("b");
    // Clearing the log each frame leaves only the third, by which time the Start calls are past.
    // LateOnly then shows between a and b in the late phase and nowhere else.
    for (int frame = 0; frame < 3; ++frame) {
        g_phaseCalls.clear();
        rt.RunFrame(0.0);
    }
    EXPECT_EQ(g_phaseCalls, (Calls{"a.Update", "b.Update", "a.Late", "late.Late", "b.Late"}));
}

}  // namespace
