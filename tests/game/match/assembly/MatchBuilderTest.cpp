// The one match builder: what each set of pieces builds, "GameScene" loading a whole match that
// plays, the same seed giving the same match in a later runtime of the same process, and the
// context's sounds reaching the pieces that make them.

#include "game/match/assembly/MatchBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/autoplay/Autoplayer.h"
#include "game/bot/BotBehaviour.h"
#include "game/match/assembly/MatchObserver.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/ComboBar.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/OccultGate.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/net/GamePhotonManager.h"
#include "game/powerups/EffectsManager.h"
#include "game/recognition/S_PatternRecognizer.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace {

using namespace Corvane::Gameplay;

// Holds only the stored settings. Each test makes its own runtime, because a match is built into
// the runtime that exists at that moment, and the settings outlive it.
class MatchBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Log::SetConsoleLevel(Engine::LogLevel::Error); }
    // This static outlives a test's runtime. Resetting it here also covers a test that stops early
    // at a failed ASSERT.
    void TearDown() override { Scene::GameScene::B = false; }
    Engine::TemporarySettings settings;
};

// Builds a match from several piece selections and compares the returned pointers with the
// expected flags, so a piece that was not asked for fails the test just as a missing one does.
TEST_F(MatchBuilderTest, EachPartIsBuiltOnlyWhenAsked) {
    struct Case {
        const char* name;
        MatchPieces pieces;
        bool autoplay;
        bool setUp, drawing, bot, drawer, effects;
    };
    // Empty pieces mean the defaults, a whole match. Autoplay decides only about the drawer:
    // switching it off leaves the drawing area and the bot in place, and switching it on in "by
    // hand" adds no drawer, as there is no drawing area to draw in. The last field of the pieces
    // asks for the power-ups.
    const Case cases[] = {
        {"whole", {}, true, true, true, true, true, true},
        {"nobody draws", {}, false, true, true, true, false, true},
        {"by hand",
         {MatchStart::ByHand, false, false, false},
         true,
         false,
         false,
         false,
         false,
         false},
        {"local start with power-ups",
         {MatchStart::Local, false, false, true},
         false,
         false,
         false,
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new runtime, made before Build and gone at the end of the pass, so no
        // object of one case is found in the next.
        Engine::Runtime rt;
        MatchContext context;
        context.options.autoplay = c.autoplay;
        context.pieces = c.pieces;
        MatchScene m = MatchBuilder::Build(context);
        // A failed ASSERT leaves the whole test, not just this pass, so the remaining cases are
        // not run. It guards the use of root further down.
        ASSERT_NE(m.root, nullptr);
        ASSERT_NE(m.shooting, nullptr);
        EXPECT_NE(m.localCharacter, nullptr);
        EXPECT_NE(m.play, nullptr);
        EXPECT_EQ(m.photon != nullptr, c.setUp);
        EXPECT_EQ(m.drawArea != nullptr, c.drawing);
        EXPECT_EQ(m.recognizer != nullptr, c.drawing);
        EXPECT_EQ(m.bot != nullptr, c.bot);
        EXPECT_EQ(m.drawer != nullptr, c.drawer);
        EXPECT_EQ(m.effects != nullptr, c.effects);
        EXPECT_EQ(m.root->GetComponent<PlayerBehaviour>(), m.shooting);
    }
}

TEST_F(MatchBuilderTest, LoadingGameSceneBuildsAWholeMatchThatPlays) {
    Engine::Runtime rt;
    MatchContext context;
    context.options.seed = 4;
    // Registering ties the scene's name to this context, so it has to come before LoadScene asks
    // for that name.
    MatchBuilder::Register(context);
    Engine::SceneManager::LoadScene(MatchBuilder::SceneName);
    rt.RunFrame(0.02);  // loads at the end of this frame
    // The active scene is fetched only after the frame has run, since until then the old scene is
    // still the active one.
    Engine::Scene& scene = rt.activeScene();
    EXPECT_EQ(scene.name(), "GameScene");
    auto* shooting = scene.FindFirst<PlayerBehaviour>();
    auto* drawArea = scene.FindFirst<PatternRecognition::S_DrawArea>();
    auto* bot = scene.FindFirst<BotBehaviour>();
    auto* game = scene.FindFirst<Scene::GameScene>();
    ASSERT_NE(shooting, nullptr);
    ASSERT_NE(drawArea, nullptr);
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(game, nullptr);
    EXPECT_NE(scene.FindFirst<GamePhotonManager>(), nullptr);
    EXPECT_NE(scene.FindFirst<PowerUps::EffectsManager>(), nullptr);

    // Thirty seconds at 60 frames a second make about 1800 frames. With seed 4 the match is still
    // going at that point, so a change in balance that ends it sooner would fail the next check.
    rt.Simulate(30.0, 1.0 / 60.0);
    EXPECT_TRUE(game->GameOngoing());
    // These three checks show that the loaded pieces are wired together and not merely present:
    // the bot shoots, strokes are submitted in the drawing area, and shots kill ghosts.
    EXPECT_GT(bot->Stats().shots, 0);
    EXPECT_GT(drawArea->StrokesSubmitted(), 0);
    EXPECT_GT(shooting->Stats(true).kills, 0);
}

// Fresh stored settings too, so the bot learns nothing from the earlier match.
MatchReport PlayInItsOwnRuntime(int32_t seed) {
    Engine::TemporarySettings settings;
    Engine::Runtime rt;
    // The engine's random state is shared by the process, so it is seeded before Build, where
    // numbers may already be drawn. Seeding it later could let the previous run affect this one.
    Engine::EngineRandom::InitState(static_cast<uint32_t>(seed));
    MatchOptions options;
    options.seed = seed;
    MatchReport report;
    report.seed = seed;
    MatchObserver::PlayOut(MatchBuilder::Build(options), report);
    // TearDown comes too late here, as two runs happen within one test. The flag must be back at
    // false before the second begins.
    Scene::GameScene::B = false;
    return report;
}

TEST_F(MatchBuilderTest, ALaterMatchInTheSameProcessPlaysTheSame) {
    // Nothing of the first run (its single instances, colliders, tables) reaches the second.
    std::string first = PlayInItsOwnRuntime(6).ToJson();
    std::string again = PlayInItsOwnRuntime(6).ToJson();
    EXPECT_EQ(first, again);
    // Equal reports alone would not prove much if both matches had stopped early. This asks that
    // the match with seed 6 is really played to its end by hit points.
    EXPECT_NE(first.find("\"endCause\": \"hit points\""), std::string::npos) << first;
}

TEST_F(MatchBuilderTest, TheContextsSoundsReachThePiecesThatMakeThem) {
    Engine::Runtime rt;
    std::vector<std::string> played;
    MatchContext context;
    context.options.autoplay = false;
    // The argument is a string_view, so its text is copied into a string of the test's own before
    // the call returns.
    context.playSfx = [&](std::string_view sfx) { played.emplace_back(sfx); };
    MatchScene m = MatchBuilder::Build(context);
    ASSERT_NE(m.play->comboBar, nullptr);
    // Calling an empty std::function throws, so the hook is asserted to be set before it is used.
    // The hooks are called directly, without playing the match up to a combo, a gate or a freeze.
    ASSERT_TRUE(m.play->comboBar->playSfx);
    m.play->comboBar->playSfx("Combo");
    ASSERT_NE(m.gates->localPlayerOccultGate, nullptr);
    ASSERT_TRUE(m.gates->localPlayerOccultGate->playSfx);
    m.gates->localPlayerOccultGate->playSfx("Gate");
    ASSERT_TRUE(m.effects->playSfx);
    m.effects->playSfx("Freeze");
    EXPECT_EQ(played, (std::vector<std::string>{"Combo", "Gate", "Freeze"}));
}

}  // namespace
