/*
 * Drives an Animator by hand with Advance or through the frame loop with Runtime::Simulate, and
 * checks its state, the properties its tracks write and the events it raises. An
 * AnimatorController holds states, parameters and transitions, parsed from JSON or built in code;
 * the Animator holds the playback on one object. A transition opened by a parameter is taken in
 * the next Advance or frame, while Play switches at once. The last tests cover controllers that
 * cannot be loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// Keys are pairs of time in seconds and value. A track with an empty or absent path acts on the
// animated object itself; other paths name children, as in Panel/Title. An exitTime counts in
// state lengths, so 1 means the end of the state. Idle has no exit time and stays until a
// condition holds.
const char* PopupController = R"({
  "name": "Popup",
  "defaultState": "Open",
  "parameters": [
    {"name": "Pressed", "type": "trigger"},
    {"name": "Found", "type": "bool"},
    {"name": "Count", "type": "int", "default": 2},
    {"name": "Speed", "type": "float", "default": 0.5}
  ],
  "states": [
    {"name": "Open", "length": 0.5,
     "tracks": [{"path": "", "property": "scale", "keys": [[0, 0], [0.5, 1]]},
                {"path": "Panel/Title", "property": "alpha", "keys": [[0, 0], [0.25, 1]]}],
     "events": [{"time": 0.5, "name": "Opened"}]},
    {"name": "Idle", "loop": true, "length": 1,
     "tracks": [{"property": "rotation", "keys": [[0, 0], [1, 360]]}],
     "events": [{"time": 0, "name": "Lap"}]},
    {"name": "Close", "length": 0.5,
     "tracks": [{"property": "scale", "keys": [[0, 1], [0.5, 0]]},
                {"path": "Panel", "property": "material:_Toggle", "keys": [[0, 0], [0.25, 1]]}]},
    {"name": "Pressed", "length": 0.2},
    {"name": "Found", "length": 0.3},
    {"name": "Many"}
  ],
  "transitions": [
    {"from": "Open", "to": "Idle", "exitTime": 1},
    {"from": "Any", "to": "Pressed", "conditions": [{"parameter": "Pressed"}]},
    {"from": "Pressed", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Found", "conditions": [{"parameter": "Found", "mode": "if"}]},
    {"from": "Found", "to": "Idle", "conditions": [{"parameter": "Found", "mode": "ifNot"}]},
    {"from": "Idle", "to": "Many",
     "conditions": [{"parameter": "Count", "mode": "greater", "threshold": 5},
                    {"parameter": "Speed", "mode": "less", "threshold": 1}]}
  ]
})";

// Builds the objects the controller refers to: the child names Panel and Title must match the
// track paths, and Image and Text give the material and alpha tracks something to write to. The
// controller is set last, with the hierarchy complete, and puts the animator in Open.
class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        controller = AnimatorController::FromJson(PopupController, &error);
        ASSERT_TRUE(controller) << error;
        popup = GameObject::Create("Popup");
        popup->AddComponent<RectTransform>();
        GameObject* panel = GameObject::Create("Panel", popup);
        panelImage = panel->AddComponent<Image>();
        GameObject* title = GameObject::Create("Title", panel);
        titleText = title->AddComponent<Text>();
        animator = popup->AddComponent<Animator>();
        animator->SetController(controller);
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo().name; }

    Runtime rt;
    std::shared_ptr<AnimatorController> controller;
    GameObject* popup = nullptr;
    Image* panelImage = nullptr;
    Text* titleText = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndReportsLengths) {
    auto info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Open"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FLOAT_EQ(animator->CurrentStateDuration(), 0.5f);
    // At double speed the 0.5 s state takes 0.5 / 2 = 0.25 s.
    animator->SetSpeed(2.0f);
    EXPECT_FLOAT_EQ(animator->CurrentStateDuration(), 0.25f);
    EXPECT_FLOAT_EQ(controller->FindState("Many")->length, 0.0f);
    // A state without an explicit length lasts until its last key.
    auto c = AnimatorController::FromJson(
        R"({"states": [{"name": "A", "tracks": [{"property": "alpha", "keys": [[0, 0], [0.75, 1]]}]}]})");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->FindState("A")->length, 0.75f);
}

TEST_F(AnimatorTest, TracksDriveTheObjectAndItsChildren) {
    // A quarter of the 0.5 s scale track gives 0.25, while the title's 0.25 s track is already
    // half done.
    animator->Advance(0.125f);
    EXPECT_NEAR(popup->transform().localScale().x, 0.25f, 1e-5f);
    EXPECT_NEAR(titleText->alpha(), 0.5f, 1e-5f);
    animator->Advance(0.125f);
    EXPECT_NEAR(popup->transform().localScale().x, 0.5f, 1e-5f);
    EXPECT_NEAR(titleText->alpha(), 1.0f, 1e-5f);  // held after the last key
    animator->Play("Close");
    // 0.3 s is past the toggle's key at 0.25, and the scale has fallen to 1 - 0.3 / 0.5 = 0.4.
    animator->Advance(0.3f);
    EXPECT_EQ(panelImage->GetMaterialInt("_Toggle"), 1);  // stepped, not blended
    EXPECT_NEAR(popup->transform().localScale().x, 0.4f, 1e-5f);
}

TEST_F(AnimatorTest, ExitTimeTransitionsFollowTheFrameLoop) {
    std::vector<std::string> seen;
    animator->SetStateChangedHandler([&](const std::string& s) { seen.push_back(s); });
    int opened = 0;
    animator->AddEventHandler("Opened", [&] { ++opened; });
    // Eight frames reach 0.4 s, short of the end. Two more reach 0.5 s, where the Opened event
    // must fire once even though the state is left at that same moment.
    rt.Simulate(0.4, 0.05);
    EXPECT_EQ(State(), "Open");
    rt.Simulate(0.1, 0.05);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle"}));
}

TEST_F(AnimatorTest, TriggersFireOnceAndStaySetUntilUsed) {
    animator->Play("Idle");
    animator->SetTrigger("Pressed");
    EXPECT_TRUE(animator->GetTrigger("Pressed"));
    // A tiny step is enough for the transition, which clears the trigger as it is taken.
    animator->Advance(0.01f);
    EXPECT_EQ(State(), "Pressed");
    EXPECT_FALSE(animator->GetTrigger("Pressed")) << "used up by the transition";
    // Covers the whole 0.2 s of Pressed, so its exit time of 1 is reached.
    animator->Advance(0.2f);
    EXPECT_EQ(State(), "Idle");
    animator->SetTrigger("Pressed");
    animator->ResetTrigger("Pressed");
    animator->Advance(0.01f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, BoolIntAndFloatParametersGateTransitions) {
    animator->Play("Idle");
    animator->SetBool("Found", true);
    animator->Advance(0.01f);
    EXPECT_EQ(State(), "Found");
    animator->SetBool("Found", false);
    animator->Advance(0.01f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(animator->GetInteger("Count"), 2);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
    // 6 passes the threshold of 5, but a Speed of 2 is not below 1.
    animator->SetInteger("Count", 6);
    animator->SetFloat("Speed", 2.0f);
    animator->Advance(0.01f);
    EXPECT_EQ(State(), "Idle") << "both conditions must hold";
    animator->SetFloat("Speed", 0.9f);
    animator->Advance(0.01f);
    EXPECT_EQ(State(), "Many");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndUnknownNamesChangeNothing) {
    animator->Advance(0.2f);
    animator->Play("Close");
    auto info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_EQ(info.name, "Close");
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    LogCapture log;
    animator->Play("Nope");
    EXPECT_EQ(State(), "Close");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Nope\""));
    animator->SetBool("Missing", true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Missing\" does not exist"));
    animator->SetInteger("Found", 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Found\" has another type"));
    // The second argument is a normalized start time: 0.5 starts 0.25 s into Close. Play also
    // restarts a state that is already current.
    animator->Play("Close", 0.5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, LoopingStatesWrapAndRaiseTheirEventsEveryLap) {
    int laps = 0;
    animator->AddEventHandler("Lap", [&] { ++laps; });
    animator->Play("Idle");
    // The event at time 0 counts on the first step too, hence one lap after 0.25 s.
    animator->Advance(0.25f);
    EXPECT_EQ(laps, 1);
    EXPECT_NEAR(popup->transform().localRotationZ(), 90.0f, 1e-3f);
    // From 0.25 to 1.25 the start of a lap is passed once. The rotation wraps back to 0.25 * 360 =
    // 90, while normalizedTime keeps the lap count.
    animator->Advance(1.0f);
    EXPECT_EQ(laps, 2);
    EXPECT_NEAR(popup->transform().localRotationZ(), 90.0f, 1e-3f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.25f, 1e-5f);
}

TEST_F(AnimatorTest, ReenablingStartsOverWithDefaults) {
    animator->Play("Idle");
    animator->SetBool("Found", true);
    popup->SetActive(false);
    // Switching back on returns to the default state and drops the value set above; Found has no
    // default in the JSON and reads false.
    popup->SetActive(true);
    EXPECT_EQ(State(), "Open");
    EXPECT_FALSE(animator->GetBool("Found"));
}

TEST_F(AnimatorTest, AnEventHandlerMayDeactivateTheObject) {
    animator->AddEventHandler("Opened", [&] { popup->SetActive(false); });
    // 0.6 s passes the event at 0.5, so the handler switches the object off in the middle of
    // Advance, which still has to return normally.
    animator->Advance(0.6f);
    EXPECT_FALSE(popup->activeSelf());
}

TEST(AnimatorControllerCode, ABuilderMadeControllerPlaysLikeALoadedOne) {
    Runtime rt;
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Open", 0.5f);
    // A key is a time and a list of values, here alpha from 1 at 0 s to 0 at 0.5 s. Open was added
    // first and no default is named, so it is the starting state.
    c->AddState("Close", 0.5f).tracks.push_back({"", "alpha", {{0.0f, {1.0f}}, {0.5f, {0.0f}}}});
    c->AddParameter("Shut", AnimatorParameterType::Trigger);
    c->AddTransition("Open", "Close", {{"Shut", ConditionMode::If, 0.0f}});
    GameObject* o = GameObject::Create("box");
    auto* img = o->AddComponent<Image>();
    auto* a = o->AddComponent<Animator>();
    a->SetController(c);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Open");
    a->SetTrigger("Shut");
    // Five frames: the first takes the transition, the others bring Close to 0.2 s, and 1 - 0.2 /
    // 0.5 = 0.6.
    rt.Simulate(0.25, 0.05);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Close");
    EXPECT_NEAR(img->alpha(), 0.6f, 1e-4f);  // four frames of 0.05 s into the fade
}

TEST(AnimatorControllerJson, BadControllersAreRefusedWithAReason) {
    // The reason is a fragment to find in the message, so the wording around it may change without
    // breaking the test.
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"[", "parse"},
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "twice"},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})", "default state \"B\""},
        {R"({"states": [{"name": "A", "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}]})",
         "unknown track property"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "alpha", "keys": [[1, 1], [0, 0]]}]}]})",
         "time order"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "no state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"parameter": "P"}]}]})",
         "no parameter \"P\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]})",
         "condition or an exit time"},
        {R"({"parameters": [{"name": "P", "type": "colour"}], "states": [{"name": "A"}]})",
         "unknown parameter type"},
    };
    for (const Case& c : cases) {
        // A fresh string per row keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_EQ(AnimatorController::FromJson(c.json, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(AnimatorControllerJson, AMissingFileIsLogged) {
    LogCapture log;
    // LoadFile is given no error string here, so the reason has to show up in the log.
    EXPECT_EQ(AnimatorController::LoadFile("/nonexistent/controller.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open"));
}

}  // namespace
