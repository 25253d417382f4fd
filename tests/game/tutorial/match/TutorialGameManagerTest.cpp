// The first-run match on the real board: the countdown waits for both panels, a scene entered
// outside the tutorial road never starts, the tutorial bot plays the opponent side, and the
// end of the match leaves the overlay ready to lead on at the chest page.

#include <gtest/gtest.h>

#include "engine/platform/settings/PrefsFacade.h"
#include "game/bot/BotBehaviour_Tutorial.h"
#include "game/bot/FakeAiLearnStore.h"
#include "game/match/board/GhostSpawner.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialPanelAutopilot.h"
#include "game/tutorial/match/TutorialGameManager.h"
#include "game/tutorial/match/TutorialMatchBuilder.h"
#include "game/tutorial/match/TutorialMatchRun.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/Popup.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Gameplay;
using Corvane::Core::S_TutorialPlugin;
using Phase = Corvane::Core::TutorialLocalPhaseTracker;

namespace {

// Build makes the whole match scene, and Panel and ClosePanel act on the overlay that the scene
// brings up. A few frames must run after Build before there is a panel to close.
class TutorialGameManagerTest : public UiRig::UiFrameworkTest {
  protected:
    TutorialMatchScene Build(bool tutorialRoad = true) {
        // The stored room name is what marks the tutorial road, so it has to be in place before
        // the scene is built. Without it the settings are fresh and the manager refuses to start.
        if (tutorialRoad)
            Engine::PlayerPrefs::SetString("PhotonId", Scene::TutorialGameManager::TutorialRoom);
        MatchContext context;
        context.options.autoplay = false;
        context.options.seed = 7;
        return TutorialMatchBuilder::Build(context);
    }
    // Null both when there is no overlay and when the overlay has no panel open.
    Corvane::Core::Popup* Panel() const {
        S_TutorialPlugin* overlay = S_TutorialPlugin::Instance();
        return overlay ? overlay->OpenPanel() : nullptr;
    }
    // Reads the panel a while, then presses its button.
    void ClosePanel() {
        Corvane::Core::Popup* panel = Panel();
        ASSERT_NE(panel, nullptr);
        Engine::Transform* button = panel->transform().Find("Window")->Find("NextButton");
        // The first taps may only show the whole message, so the button is pressed every half
        // second, for ten seconds at most, until the panel begins to close.
        for (int i = 0; i < 20 && !panel->isClosing(); ++i) {
            TapOn(button->gameObject());
            RunFor(0.5);
        }
        ASSERT_TRUE(panel->isClosing());
        // Closing takes its animation's time, and what follows a panel comes after it, so callers
        // can look for the next panel at once. The pointer to the old one must not be used from
        // here on.
        RunFor(Corvane::Core::Popup::CloseAnimationSeconds + 0.1);
    }
};

TEST_F(TutorialGameManagerTest, TheCountdownStartsOnlyAfterTheSecondPanelCloses) {
    TutorialMatchScene t = Build();
    ASSERT_NE(t.manager, nullptr);
    Frames(2);
    ASSERT_NE(S_TutorialPlugin::Instance(), nullptr);
    EXPECT_EQ(S_TutorialPlugin::Instance()->CurrentLocalPhase(), Phase::FIRST_TUTORIAL);
    EXPECT_EQ(S_TutorialPlugin::Instance()->CanvasParent(), t.canvas);
    Corvane::Core::Popup* first = Panel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Tutorial1Panel1");
    // Ten seconds without a press show that no timer gets past the panel.
    RunFor(10.0);
    EXPECT_FALSE(t.manager->GameOngoing());

    ClosePanel();
    Corvane::Core::Popup* second = Panel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject().name(), "Tutorial1Panel2");
    RunFor(10.0);
    EXPECT_FALSE(t.manager->GameOngoing());
    // Tells a countdown that has not begun from one still running, which GameOngoing alone would
    // not.
    EXPECT_FALSE(t.manager->StartUpBegun());

    ClosePanel();
    EXPECT_TRUE(t.manager->StartUpBegun());
    // Closing the second panel begins the start-up; the match itself is under way only a little
    // later, within one second.
    EXPECT_GE(TimeUntil([&] { return t.manager->GameOngoing(); }, 1.0), 0.0);
}

TEST_F(TutorialGameManagerTest, OutsideTheTutorialRoadNothingShowsAndNothingStarts) {
    TutorialMatchScene t = Build(false);
    RunFor(10.0);
    EXPECT_EQ(S_TutorialPlugin::Instance(), nullptr);
    EXPECT_FALSE(t.manager->GameOngoing());
    EXPECT_TRUE(log.Contains("TutorialGameManager: not on the tutorial road"));
}

TEST_F(TutorialGameManagerTest, TheTutorialBotPlaysAndTheEndLeadsOnToTheMenu) {
    TutorialMatchScene t = Build();
    ASSERT_NE(t.bot, nullptr);
    // The bot the builder hands out has to be the one the match plays with, or the miss rate
    // checked next would belong to an idle object.
    EXPECT_EQ(t.match.bot, t.bot);
    EXPECT_FLOAT_EQ(t.bot->botMissRate, TutorialMatchBuilder::BotMissRate);
    // Closes the panels in place of a player, so this test never calls ClosePanel.
    Engine::GameObject::Create("Pilot")->AddComponent<Corvane::Core::TutorialPanelAutopilot>();
    ASSERT_GE(TimeUntil([&] { return t.manager->GameOngoing(); }, 30.0), 0.0);
    ASSERT_GE(TimeUntil([&] { return t.bot->ghostKilled >= 3; }, 60.0), 0.0);

    // Ends the match by hand, as the test is about what the end leaves behind and not about who
    // wins.
    t.manager->EndGame({}, 0.0f);
    Frames(2);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(S_TutorialPlugin::StoredPhaseKey),
              static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    // The tutorial match must leave no trace in the learning store of the ordinary bot.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(FakeAiLearnStore::Key));
}

TEST(TutorialMatchRunTest, PlaysHeadlessToTheEnd) {
    // There is no fixture here, so the test brings its own stored settings. They must exist before
    // Play, which reads and writes them.
    Engine::TemporarySettings settings;
    MatchOptions options;
    options.seed = 11;
    options.skill = 0.9f;
    TutorialMatchReport report = TutorialMatchRun::Play(options);
    EXPECT_GT(report.panelsClosedAt, 0.0);
    // The times keep the order of the fixture's tests: the panels close first, then the match is
    // under way.
    EXPECT_GE(report.ongoingAt, report.panelsClosedAt);
    EXPECT_EQ(report.match.endCount, 1);
    EXPECT_NE(report.match.winner, "");
    EXPECT_GT(report.botShots, 0);
    EXPECT_EQ(report.storedPhase, static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
}

}  // namespace
