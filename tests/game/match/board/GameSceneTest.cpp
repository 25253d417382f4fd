/*
 * Drives the match scene through its life on the virtual clock: start-up, the hand-over to
 * scene-switch handlers, clearing a side of its ghosts, ending a match and loading through the
 * scene manager. Build() already runs the first frame, so the test that must change the scene
 * before it starts calls GameSceneBuilder itself. Hooks and a probe component count what happened,
 * and the simulated time between the checks shows when.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/match/board/ISceneSwitchedHandler.h"
#include "tests/game/match/board/BoardFixture.h"

namespace BoardTest {
namespace {

// Counts the hand-over calls and keeps the game time of the latest one; the time stays at -1 until
// a first call arrives.
class HandshakeProbe : public Engine::Component, public ISceneSwitchedHandler {
  public:
    void SignalSceneSwitched() override {
        ++calls;
        at = Engine::Time::timeAsDouble();
    }
    int calls = 0;
    double at = -1.0;
};

class GameSceneTest : public BoardFixture {};

TEST_F(GameSceneTest, StartAlwaysBotMakesABotMatchEvenIfTheMenuClearedIt) {
    Engine::EngineRandom::InitState(3);
    GameSceneOptions options;
    options.patternCatalogue = [] { return TestCatalogue(); };
    options.startLocally = false;
    root = GameSceneBuilder::Build(options, TestBoardData());
    root->GetComponent<GameScene>()->startAlwaysBot = true;
    int started = 0;
    root->GetComponent<GameScene>()->onMatchSceneStarted = [&] { ++started; };
    // Cleared after building but before the first frame, so the true expected below has to come
    // from the scene's own start.
    GameScene::B = false;
    rt.RunFrame(0.02);
    EXPECT_TRUE(GameScene::B);
    rt.Simulate(1.0, 0.02);
    EXPECT_EQ(started, 1);
}

TEST_F(GameSceneTest, StartUpWaitHandsOverOnceTheTransitionHasGone) {
    Build();
    auto* probe = root->AddComponent<HandshakeProbe>();
    // A fresh scene object so its Start finds the probe.
    Engine::GameObject* second = Engine::GameObject::Create("Coordinator", root);
    auto* coordinator = second->AddComponent<GameScene>();
    bool transition = true;
    coordinator->sceneLoadingTransitionActive = [&] { return transition; };
    // Half a second is five times the wait that is enough without a transition, so zero calls here
    // show that the transition is holding the hand-over back.
    rt.Simulate(0.5, 0.02);
    EXPECT_EQ(probe->calls, 0);
    transition = false;
    rt.Simulate(0.3, 0.02);
    EXPECT_EQ(probe->calls, 1);
    // A further second shows that the hand-over is not repeated.
    rt.Simulate(1.0, 0.02);
    EXPECT_EQ(probe->calls, 1);
}

TEST_F(GameSceneTest, WithoutATransitionTheHandOverComesAfterATenthOfASecond) {
    Build();
    auto* probe = root->AddComponent<HandshakeProbe>();
    Engine::GameObject* second = Engine::GameObject::Create("Coordinator", root);
    second->AddComponent<GameScene>();
    // Read before the new object's first frame, so the measured span covers its whole wait. The
    // upper limit of 0.16 leaves three frames of 0.02 s on top of the tenth of a second.
    double created = Engine::Time::timeAsDouble();
    rt.Simulate(0.3, 0.02);
    ASSERT_EQ(probe->calls, 1);
    EXPECT_GE(probe->at - created, 0.1 - 1e-6);
    EXPECT_LE(probe->at - created, 0.16);
}

TEST_F(GameSceneTest, DeactivateAllGhostsLeavesGhostsThatBulletsAreFlyingAt) {
    Build();
    Ghost* a = Place(0, true, -2.0f);
    Ghost* b = Place(2, true, -3.0f);
    a->OnBulletTargetedGhost();
    b->OnBulletTargetedGhost();
    Ghost* opponent = Place(1, false, 2.0f);
    scene->DeactivateAllGhosts(true);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_TRUE(b->gameObject().activeSelf());

    // Once one untargeted ghost is there, every ghost of its lane goes; lanes holding only
    // targeted ghosts keep them.
    Ghost* c = Place(3, true, -1.0f);
    // Targeted like a and b, but it shares lane 3 with the untargeted c, and that takes it off the
    // board as well.
    Ghost* d = Place(3, true, -4.0f);
    d->OnBulletTargetedGhost();
    scene->DeactivateAllGhosts(true);
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_FALSE(d->gameObject().activeSelf());
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_TRUE(opponent->gameObject().activeSelf());
}

TEST_F(GameSceneTest, EndingTwiceRunsTheEndOnce) {
    Build();
    scene->SetGameOngoing(true);
    Place(0, true, -2.0f);
    Place(1, false, 2.0f);
    int pre = 0, uploads = 0;
    scene->onScoreUpload = [&] { ++uploads; };
    scene->EndGame([&] { ++pre; }, 1.0f);
    // The zero delay would expose a second end: pre would reach 2 and an upload could come before
    // the first call's full second is over.
    scene->EndGame([&] { ++pre; }, 0.0f);
    EXPECT_FALSE(scene->GameOngoing());
    EXPECT_EQ(lanes->TotalNumberOfGhosts(true) + lanes->TotalNumberOfGhosts(false), 0);
    EXPECT_EQ(pre, 1);
    rt.Simulate(0.9, 0.02);
    EXPECT_EQ(uploads, 0);
    // Brings the total to 1.1 s, just past the first call's delay.
    rt.Simulate(0.2, 0.02);
    EXPECT_EQ(uploads, 1);
}

TEST_F(GameSceneTest, SceneBuilderWiresFourLanesAndStartsABotMatchLocally) {
    GameSceneOptions options;
    options.patternCatalogue = [] { return TestCatalogue(); };
    options.networkTime = &clock;
    Engine::SceneManager::Register("GameScene",
                                   [options](Engine::Scene&) { GameSceneBuilder::Build(options); });
    Engine::SceneManager::LoadScene("GameScene");
    rt.RunFrame(0.02);  // loads at the end of this frame
    rt.RunFrame(0.02);  // starts the components
    auto* loaded = rt.activeScene().FindFirst<GameScene>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(rt.activeScene().name(), "GameScene");
    auto* laneManager = rt.activeScene().FindFirst<LaneManager>();
    ASSERT_EQ(laneManager->MaxLanes(), 4);
    EXPECT_FALSE(loaded->GameOngoing());
    rt.Simulate(0.2, 0.02);
    EXPECT_TRUE(loaded->GameOngoing());
    rt.Simulate(4.0, 0.02);
    EXPECT_GT(laneManager->TotalNumberOfGhosts(true), 0);
    EXPECT_GT(laneManager->TotalNumberOfGhosts(false), 0);
}

}  // namespace
}  // namespace BoardTest
