// The forced walk as data: the authored file, files that must be refused, and the attaching
// of phase children and buttons to controls found by name.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "game/tutorial/S_TutorialPluginButton.h"
#include "game/tutorial/S_TutorialPluginChild.h"
#include "game/tutorial/TutorialSteps.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;
using Phase = TutorialLocalPhaseTracker;

namespace {

class TutorialStepsTest : public UiRig::UiFrameworkTest {
  protected:
    // The stream is a temporary, so it is flushed and closed at the end of its statement and the
    // file is complete before the path is handed out. Each call overwrites the same file.
    std::string Write(const std::string& text) {
        auto path = settings.folder() / "steps.json";
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST_F(TutorialStepsTest, TheAuthoredWalkCoversTheMenuPhases) {
    std::string error;
    auto steps = TutorialSteps::Load(TutorialSteps::DefaultFile(), &error);
    ASSERT_TRUE(error.empty()) << error;
    std::vector<Phase> phases;
    for (const auto& step : steps)
        phases.push_back(step.phase);
    // Only phases that wait for a press on a control are listed. The popup phases are reached
    // through a step's next value, as ChestsTab leads to FORCED_GACHA_POPUP below.
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::FORCED_TO_GACHA_PANEL, Phase::FORCED_GACHA,
                                          Phase::FORCED_GACHA_OPEN, Phase::FORCED_CHARACTER_PANEL,
                                          Phase::FORCED_WEAPON_SHOP}));
    EXPECT_EQ(steps.front().target, "ChestsTab");
    EXPECT_EQ(steps.front().next, Phase::FORCED_GACHA_POPUP);
}

TEST_F(TutorialStepsTest, RefusesWhatItCannotFollow) {
    // One fault to a row: text that does not parse, no list of steps, an unknown phase, a missing
    // target, an unknown pointer and an unknown next phase.
    const char* bad[] = {
        "not json",
        R"({"walk": []})",
        R"({"steps": [{"phase": "NO_SUCH_PHASE", "target": "ChestsTab"}]})",
        R"({"steps": [{"phase": "FORCED_GACHA"}]})",
        R"({"steps": [{"phase": "FORCED_GACHA", "target": "X", "pointer": "WAVE"}]})",
        R"({"steps": [{"phase": "FORCED_GACHA", "target": "X", "next": "LATER"}]})",
    };
    for (const char* text : bad) {
        std::string error;
        // A refused file gives no steps at all and an error text; the caller needs both to tell
        // refusal from success.
        EXPECT_TRUE(TutorialSteps::Load(Write(text), &error).empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(TutorialStepsTest, AttachesOnceToControlsFoundByName) {
    Engine::GameObject* root = Engine::GameObject::Create("Menu");
    Engine::GameObject* page = Engine::GameObject::Create("Page", root);
    Engine::GameObject* edit = Engine::GameObject::Create("EditButton", page);
    page->SetActive(false);  // hidden controls count too
    auto steps = TutorialSteps::Authored();
    EXPECT_EQ(TutorialSteps::AttachTo(*root, steps), 1);
    // The result counts controls matched, not components added, so it stays 1 although the second
    // call adds nothing. EditButton is the one authored target in this tree.
    EXPECT_EQ(TutorialSteps::AttachTo(*root, steps), 1);
    auto children = edit->GetComponents<S_TutorialPluginChild>();
    ASSERT_EQ(children.size(), 1u);
    // The child takes the step's own phase and the button takes its next one: the hole opens in
    // FORCED_CHARACTER_PANEL, and the press leads to FORCED_WEAPON_SHOP.
    EXPECT_EQ(children[0]->phaseToEnable, Phase::FORCED_CHARACTER_PANEL);
    EXPECT_TRUE(children[0]->pointerShow);
    auto buttons = edit->GetComponents<S_TutorialPluginButton>();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->phaseEnable, Phase::FORCED_WEAPON_SHOP);
}

}  // namespace
