// Typing a panel's message out: the steps of each kind, markup tags shown whole, a tap that
// shows the rest, and the first seconds in which the panel cannot be closed unread.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/tutorial/S_Plugin_DialogText.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using Corvane::Core::DialogDisplayType;
using Corvane::Core::S_Plugin_DialogText;

namespace {

// Every text shown, in order, until the typing ends.
std::vector<std::string> Steps(const std::string& message,
                               size_t (*next)(const std::string&, size_t)) {
    std::vector<std::string> shown;
    for (size_t at = 0; at < message.size();) {
        at = next(message, at);
        shown.push_back(message.substr(0, at));
    }
    return shown;
}

TEST(S_Plugin_DialogTextSteps, EachKindStopsWhereItShould) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Steps("ab<b>c</b>", S_Plugin_DialogText::NextCharacterStop),
              (V{"a", "ab<b>", "ab<b>c</b>"}));
    EXPECT_EQ(Steps("<b>x</b>y", S_Plugin_DialogText::NextCharacterStop),
              (V{"<b>", "<b>x</b>", "<b>x</b>y"}));
    EXPECT_EQ(Steps("one two three", S_Plugin_DialogText::NextWordStop),
              (V{"one", "one two", "one two three"}));
    EXPECT_EQ(Steps("Hi, you. Go now. End", S_Plugin_DialogText::NextSentenceStop),
              (V{"Hi,", "Hi, you.", "Hi, you. Go now.", "Hi, you. Go now. End"}));
}

class S_Plugin_DialogTextTest : public UiRig::UiFrameworkTest {
  protected:
    S_Plugin_DialogText* Make(DialogDisplayType type, const std::string& message) {
        // As a builder does: the component wakes once its fields are set.
        rt.BeginBatch();
        Engine::GameObject* canvas = Corvane::Core::UiPrefabs::BuildCanvas("Canvas", 0);
        Engine::GameObject* o = Engine::UiBuild::Centred("Message", canvas, {800, 300});
        text = o->AddComponent<Engine::Text>();
        text->SetRaycastTarget(true);
        auto* typed = o->AddComponent<S_Plugin_DialogText>();
        typed->type = type;
        typed->message = message;
        rt.EndBatch();
        return typed;
    }
    Engine::Text* text = nullptr;
};

TEST_F(S_Plugin_DialogTextTest, TypesToTheEndAndATapShowsTheRest) {
    const std::string message = "Draw the <b>star</b> to fire at its lane.";
    S_Plugin_DialogText* typed = Make(DialogDisplayType::CHARACTER, message);
    Frames(3);
    EXPECT_TRUE(typed->IsTyping());
    EXPECT_LT(text->text().size(), message.size());
    TapOn(text->gameObject());
    EXPECT_EQ(text->text(), message);
    EXPECT_FALSE(typed->IsTyping());
    // A tap once it is all shown types it again.
    TapOn(text->gameObject());
    Frames(1);
    EXPECT_TRUE(typed->IsTyping());
    EXPECT_GE(TimeUntil([&] { return !typed->IsTyping(); }, 10.0), 0.0);
    EXPECT_EQ(text->text(), message);
}

TEST_F(S_Plugin_DialogTextTest, CannotBeDismissedInItsFirstSeconds) {
    // A character every other frame, each counting one frame of typing time: long enough.
    S_Plugin_DialogText* typed = Make(DialogDisplayType::CHARACTER, std::string(600, 'x'));
    typed->displaySpeed = 1.0f;
    typed->DisableSkipASecond();
    Frames(2);
    EXPECT_FALSE(typed->IsReady());
    EXPECT_TRUE(typed->IsTyping());  // still locked: nothing shown at once
    RunFor(4.5);
    EXPECT_FALSE(typed->IsReady());  // unlocked, but still typing: shows all instead
    EXPECT_EQ(text->text(), typed->message);
    EXPECT_TRUE(typed->IsReady());
}

}  // namespace
