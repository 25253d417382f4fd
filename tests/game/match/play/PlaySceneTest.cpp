// The play rules on the real board, through the real frame loop: a bot match in which nobody
// shoots ends on hit points, a short clock ends on time, and finished combos send ghosts that
// arrive through the spawner after their flight.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/EngineRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Time.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/ComboManager.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/InGameTimer.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayBuilder.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"

using namespace Corvane::Gameplay;
using Corvane::Gameplay::Scene::GameScene;

namespace {

// Four portals give each side four lanes, numbered 0 to 3, which is the range the lane loops in
// the tests below rely on. All numbers are fixed here, so the timings and distances in the tests
// don't depend on shipped board data.
BoardData TestBoard() {
    BoardData data;
    data.ghostData.ghostOverallSpeed = 2.0f;
    data.ghostData.ghostLaggedSpeed = 10.0f;
    data.ghostData.ghostsParams = {{Units::GhostType::Normal, 1.0f},
                                   {Units::GhostType::Fast, 2.0f},
                                   {Units::GhostType::Slow, 0.5f}};
    data.ghostSpawn.spawnWaves = {{2.0f, 1, 1}};
    data.spawner.spawnIntervalDelay = 0.5f;
    data.lanePortals = {{-3.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
    return data;
}

// One entry per ghostSpawned event. The height is read during the event, before the ghost has
// walked on, and that is what lets SentOverSpawns tell the ghosts apart later.
struct SpawnRecord {
    bool local;
    float y;
    double at;
};

// The raw pointers refer to components of the scene built inside rt and stay null until Build has
// run, or until a test sets the ones it needs. None of them is deleted here.
class PlaySceneTest : public ::testing::Test {
  protected:
    Engine::TemporarySettings settings;
    Engine::Runtime rt;
    GameScene* scene = nullptr;
    LaneManager* lanes = nullptr;
    GhostSpawner* spawner = nullptr;
    MatchPlayLinks* play = nullptr;
    std::vector<SpawnRecord> spawned;

    // The flag is static and so shared by every test in the process. It has to be set before the
    // scene is built, and TearDown puts it back to false even if a test changed it.
    void SetUp() override { GameScene::B = true; }
    void TearDown() override { GameScene::B = false; }

    // Seeds the random numbers first so that each run draws the same match, then builds the board,
    // adds the play rules, and runs frames until the match is ongoing. Options must be final when
    // passed in, since they go straight to the builder.
    void Build(MatchPlayOptions options = {}) {
        Engine::EngineRandom::InitState(99);
        GameSceneOptions board;
        board.patternCatalogue = [] {
            LanePatternCatalogue catalogue;
            for (int i = 0; i < 8; ++i)
                catalogue.allPatternsInfos.push_back({"P" + std::to_string(i), "", 0.0f, 1.0f});
            return catalogue;
        };
        board.ghostsPerPool = 6;
        Engine::GameObject* root = GameSceneBuilder::Build(board, TestBoard());
        scene = root->GetComponent<GameScene>();
        lanes = root->GetComponent<LaneManager>();
        spawner = root->GetComponent<GhostSpawner>();
        play = MatchPlayBuilder::AddTo(root, options);
        ASSERT_NE(play, nullptr);
        // Subscribed before the first frame runs, so no spawn can slip by unrecorded. The handler
        // captures the fixture, which must therefore outlive the spawner's use of it.
        spawner->ghostSpawned.Add([this](Units::Ghost& g) {
            spawned.push_back(
                {g.IsLocalGhost, g.transform().position().y, Engine::Time::timeAsDouble()});
        });
        // The scene starts the match after 0.1 s; the set-up then lays out the gates and
        // sets up both players.
        rt.RunWhile([&] { return !scene->GameOngoing(); }, 1.0, 0.02);
        // RunWhile also gives up after 1.0 s, so the state is checked again to tell a started
        // match from a timeout.
        ASSERT_TRUE(scene->GameOngoing());
        play->CommencePlay(Corvane::Core::WeaponType::Default, Corvane::Core::WeaponType::Default,
                           1, 1);
    }

    // Sorts ghosts by spawn height alone: a record at y = 0.9 or -0.9, or further from the middle,
    // counts as sent over, while one at 0.5 doesn't. The sign is ignored, so one threshold serves
    // both sides.
    int SentOverSpawns(bool local) const {
        return static_cast<int>(std::count_if(spawned.begin(), spawned.end(), [&](const auto& s) {
            return s.local == local && std::fabs(s.y) >= 0.9f;
        }));
    }
};

TEST_F(PlaySceneTest, UnansweredGhostsBreakABarrierAndTheMatchEndsOnce) {
    Engine::LogCapture log;
    Build();
    int localHp = play->players->GetLocalPlayerHp();
    int opponentHp = play->players->GetOpponentPlayerHp();
    bool onlyFell = true;
    bool clockRan = false;
    rt.RunWhile(
        [&] {
            // Compares with the values of the previous call, so a single rise at any frame leaves
            // onlyFell false for good.
            onlyFell = onlyFell && play->players->GetLocalPlayerHp() <= localHp &&
                       play->players->GetOpponentPlayerHp() <= opponentHp;
            // Refreshed before the return value is worked out, so the call that sees the match end
            // also leaves the final hit points in these two variables for the checks below.
            localHp = play->players->GetLocalPlayerHp();
            opponentHp = play->players->GetOpponentPlayerHp();
            clockRan = clockRan || play->matchClock->IsRunning();
            return scene->GameOngoing();
        },
        120.0, 1.0 / 60.0);
    ASSERT_FALSE(scene->GameOngoing());
    EXPECT_TRUE(onlyFell);
    EXPECT_TRUE(clockRan);
    EXPECT_EQ(play->endSequence->EndCount(), 1);
    EXPECT_TRUE(localHp == 0 || opponentHp == 0);
    // Every hit set off a machine until both were spent.
    EXPECT_EQ(play->gates->DestroyedOccultMachine(true), std::min(2, 3 - localHp));
    // A side starts with 3 hit points and has two machines. With 2 points left the result is
    // min(2, 1) = 1, and with 0 left it is min(2, 3) = 2, as the third hit finds no machine to set
    // off.
    EXPECT_EQ(play->gates->DestroyedOccultMachine(false), std::min(2, 3 - opponentHp));
    // The board is clear at the end.
    EXPECT_TRUE(lanes->GetAllGhosts(true).empty());
    EXPECT_TRUE(lanes->GetAllGhosts(false).empty());

    // The extra seconds leave time for the delayed upload and would also bring out a second end or
    // a late hit.
    rt.Simulate(3.0);
    EXPECT_EQ(play->endSequence->EndCount(), 1);
    EXPECT_EQ(play->endSequence->UploadAttempts(), 1);
    EXPECT_EQ(log.Count("Score upload failed: Something went wrong, API not found. (500-F)"), 1);
    EXPECT_EQ(play->players->GetLocalPlayerHp(), localHp);
    EXPECT_EQ(play->players->GetOpponentPlayerHp(), opponentHp);
}

TEST_F(PlaySceneTest, ShortClockEndsTheMatchOnTime) {
    MatchPlayOptions options;
    options.inGameTimeInSec = 4.0f;
    Build(options);
    // Taken before the match runs on, as the reference for the measured length. The tolerance of
    // 0.1 s below equals five frames of 0.02 s.
    double start = spawner->SpawnStartTime();
    rt.RunWhile([&] { return scene->GameOngoing(); }, 20.0, 0.02);
    ASSERT_FALSE(scene->GameOngoing());
    // The clock starts when the countdown ends, at the first wave.
    EXPECT_NEAR(Engine::Time::timeAsDouble() - start, 4.0, 0.1);
    // Must stop the test on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(play->gameUi->popUpTexts.empty());
    EXPECT_EQ(play->gameUi->popUpTexts.back().text,
              Engine::Localisation::Get("InGame/InGameTimesUpHeader"));
    // Full hit points show that the clock ended the match and not a broken barrier.
    EXPECT_EQ(play->players->GetLocalPlayerHp(), 3);
    // The upload follows the end with a delay: none has been tried at this moment, and one has
    // after a further 1.1 s.
    EXPECT_EQ(play->endSequence->UploadAttempts(), 0);
    rt.Simulate(1.1, 0.02);
    EXPECT_EQ(play->endSequence->UploadAttempts(), 1);
}

// The first kill of a combo earns nothing, so expectedGhosts is kills - 1: 1 kill gives 0, 6 kills
// give 5.
struct SentCase {
    bool localCombo;
    int kills;
    int expectedGhosts;
};

class PlaySendOverTest : public PlaySceneTest, public ::testing::WithParamInterface<SentCase> {};

// The kills are counted with no frame between them, so they form one combo. The 6 s that follow
// cover both the combo running out and the flight of its ghosts.
TEST_P(PlaySendOverTest, FinishedComboSendsGhostsThatLandOnTheOtherSide) {
    Build();
    ComboManager* combo = GetParam().localCombo ? play->localCombo : play->opponentCombo;
    for (int i = 0; i < GetParam().kills; ++i)
        combo->ComboIncrement();
    rt.Simulate(6.0, 0.02);
    // The local player's ghosts go to the opponent's side, the bot's to ours.
    bool arriveOnLocalSide = !GetParam().localCombo;
    EXPECT_EQ(SentOverSpawns(arriveOnLocalSide), GetParam().expectedGhosts);
    EXPECT_EQ(SentOverSpawns(!arriveOnLocalSide), 0);
    // One message carries the whole combo: 6 kills send 5 ghosts but count as 1 here. A combo of 1
    // kill sends none, and neither does the bot's combo.
    EXPECT_EQ(play->LocalSender().CountSent("GhostSendOverBehaviour"),
              GetParam().localCombo && GetParam().expectedGhosts > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Combos, PlaySendOverTest,
                         ::testing::Values(SentCase{true, 1, 0}, SentCase{true, 2, 1},
                                           SentCase{true, 6, 5}, SentCase{false, 4, 3}));

// One ghost half-way down every lane of both sides.
void FillLanes(GhostSpawner* spawner) {
    Engine::SeededRandom random(5);
    for (bool local : {true, false})
        for (int lane = 0; lane < 4; ++lane)
            spawner->SpawnGhostSingular(random, local, lane, 0.0f, 0.5f);
}

// Replaces the drawn machines with known ones. The third argument of SetupOccultMachine picks the
// half, and the same flag passed to OnLocalPlayerDamaged sets off that half's machine: false is
// lanes 0 and 1, true is lanes 2 and 3.
TEST_F(PlaySceneTest, BlackHoleSweepsOnlyItsOwnSideAndHalf) {
    Build();
    OccultGate* gate = play->gates->localPlayerOccultGate;
    gate->SetupOccultMachine(&play->lanes, OccultMachineType::BlackHole, false, true);
    gate->SetupOccultMachine(&play->lanes, OccultMachineType::Stunner, true, true);
    FillLanes(spawner);
    play->gates->OnLocalPlayerDamaged(false);
    rt.Simulate(1.5, 0.02);
    EXPECT_FALSE(lanes->HasGhostOnLane(0, true));
    EXPECT_FALSE(lanes->HasGhostOnLane(1, true));
    EXPECT_TRUE(lanes->HasGhostOnLane(2, true));
    EXPECT_TRUE(lanes->HasGhostOnLane(3, true));
    // The opponent's lanes were filled too, so a sweep that ignored the side would show up here.
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_TRUE(lanes->HasGhostOnLane(lane, false));
}

TEST_F(PlaySceneTest, StunnerHoldsItsHalfWhileTheOtherHalfWalks) {
    Build();
    OccultGate* gate = play->gates->localPlayerOccultGate;
    gate->SetupOccultMachine(&play->lanes, OccultMachineType::Stunner, true, true);
    gate->SetupOccultMachine(&play->lanes, OccultMachineType::BlackHole, false, true);
    FillLanes(spawner);
    play->gates->OnLocalPlayerDamaged(true);
    // Looks the ghost up afresh on each call, so every lane must still hold one when it is called.
    auto y = [&](int lane) {
        return lanes->GetGhostFromLane(lane, true, true)->transform().position().y;
    };
    float held = y(3), walking = y(0);
    rt.Simulate(1.0, 0.02);
    // Exact equality is meant: a stunned ghost must not move at all, whereas one merely slowed
    // would fail.
    EXPECT_FLOAT_EQ(y(3), held);
    EXPECT_LT(y(0), walking - 0.5f);
    rt.Simulate(4.0, 0.02);  // the stun lasts 4 s
    EXPECT_LT(y(3), held - 0.5f);
}

// Doesn't use Build, because the gates have to be laid out before the first frame and Build
// already runs frames.
TEST_F(PlaySceneTest, ASetUpThatLaidOutTheGatesIsNotRedrawnWhenSpawningStarts) {
    Engine::EngineRandom::InitState(99);
    GameSceneOptions board;
    board.patternCatalogue = [] {
        LanePatternCatalogue catalogue;
        for (int i = 0; i < 8; ++i)
            catalogue.allPatternsInfos.push_back({"P" + std::to_string(i), "", 0.0f, 1.0f});
        return catalogue;
    };
    Engine::GameObject* root = GameSceneBuilder::Build(board, TestBoard());
    play = MatchPlayBuilder::AddTo(root, {});
    play->gates->OccultGateSetup();
    // The pointer and the message count are kept as a baseline. A second layout would replace the
    // machine or send the layout again.
    OccultMachine* right = play->gates->localPlayerOccultGate->RightMachine();
    int sentLayouts = play->LocalSender().CountSent("GetOpponentOccultGates");
    rt.Simulate(1.0, 0.02);
    EXPECT_TRUE(play->Commenced());
    EXPECT_EQ(play->gates->localPlayerOccultGate->RightMachine(), right);
    EXPECT_EQ(play->LocalSender().CountSent("GetOpponentOccultGates"), sentLayouts);
    EXPECT_EQ(play->players->GetLocalPlayerHp(), 3);
}

// SetUp has already set the flag, so it is cleared before Build. The same 4 kills send 3 ghosts in
// the bot case above.
TEST_F(PlaySceneTest, OrdinaryMatchSendsNothingForTheOpponentsCombo) {
    GameScene::B = false;
    Build();
    for (int i = 0; i < 4; ++i)
        play->opponentCombo->ComboIncrement();
    rt.Simulate(6.0, 0.02);
    EXPECT_EQ(SentOverSpawns(true), 0);
    EXPECT_EQ(SentOverSpawns(false), 0);
}

}  // namespace
