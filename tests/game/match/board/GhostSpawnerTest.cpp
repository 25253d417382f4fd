/*
 * Checks when, where and how many ghosts the spawner puts on each side. Two sources feed it: base
 * waves, started by OnGameReadyForSpawning from the two ready times, and sent-over ghosts, which
 * come from messages or finished combos and wait in a queue per side while they cannot go out.
 * StartMatch records spawns through the ghostSpawned event, and several tests replay the draws on
 * a second generator with the same seed, so the order of the draws is part of what they fix. Ready
 * times of 0 lie behind the fixture clock's 100 s and start the waves at once; 1000 keeps them out
 * of the way.
 */
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "tests/game/match/board/BoardFixture.h"

namespace BoardTest {
namespace {

using Corvane::Gameplay::Scriptable::SpawnWave;

// A network clock the test sets by hand (the wrap-around case).
class FakeNetworkTime : public INetworkTime {
  public:
    double now = 0.0;
    double Time() const override { return now; }
    // Goes through uint32_t so that milliseconds beyond the int range wrap to negative values:
    // 3,000,000 s is 3,000,000,000 ms and comes out as -1,294,967,296.
    int32_t ServerTimestamp() const override {
        return static_cast<int32_t>(static_cast<uint32_t>(std::llround(now * 1000.0)));
    }
};

// Values copied at the moment of spawning, so later walking or a return to the pool cannot change
// what a test compares.
struct Spawned {
    bool local;
    int lane;
    GhostType type;
    float offset;  // x from the lane's portal
    float y;
    double time;  // network seconds
};

class GhostSpawnerTest : public BoardFixture {
  protected:
    // Records every spawned ghost and starts the match with these ready times.
    void StartMatch(double localReady, double opponentReady) {
        // Attached before spawning is started, because the first ghosts may come out soon after
        // and would otherwise be missed.
        spawner->ghostSpawned.Add([this](Ghost& g) {
            float portalX = lanes->GetLaneTransform(g.LaneIndex)->position().x;
            Engine::Vector3 p = g.transform().position();
            spawned.push_back(
                {g.IsLocalGhost, g.LaneIndex, g.ghostType, p.x - portalX, p.y, clock.Time()});
        });
        // Both ready times have to be in place before OnGameReadyForSpawning, since the seeds and
        // the start time come from them.
        spawner->LocalPlayerReadyTime = localReady;
        spawner->OpponentReadyTime = opponentReady;
        scene->SetGameOngoing(true);
        spawner->OnGameReadyForSpawning();
    }
    std::vector<Spawned> Side(bool local) const {
        std::vector<Spawned> out;
        for (const Spawned& s : spawned)
            if (s.local == local) out.push_back(s);
        return out;
    }
    // Ghost counts of one side grouped by spawn moment.
    std::vector<int> Bursts(bool local) const {
        // Ghosts of one burst share a network time, so rounding to whole milliseconds puts them
        // under one key. The ordered map then gives the counts from the earliest burst to the
        // latest.
        std::map<long, int> byMoment;
        for (const Spawned& s : Side(local))
            ++byMoment[std::lround(s.time * 1000.0)];
        std::vector<int> counts;
        for (const auto& [t, n] : byMoment)
            counts.push_back(n);
        return counts;
    }
    static BoardData WithWaves(std::vector<SpawnWave> waves) {
        BoardData data = TestBoardData();
        data.ghostSpawn.spawnWaves = std::move(waves);
        return data;
    }

    std::vector<Spawned> spawned;
};

TEST_F(GhostSpawnerTest, SeedsAreTheReadyTimesInMilliseconds) {
    EXPECT_EQ(GhostSpawner::SeedFromReadyTime(0.5), 500);
    EXPECT_EQ(GhostSpawner::SeedFromReadyTime(0.25), 250);
    // The fraction of a millisecond is cut off, not rounded: 1234567.8 gives 1234567.
    EXPECT_EQ(GhostSpawner::SeedFromReadyTime(1234.5678), 1234567);
    // 2147483648 ms is one more than the largest int, 2147483647, and the remainder of dividing by
    // that largest value is 1.
    EXPECT_EQ(GhostSpawner::SeedFromReadyTime(2147483.648), 1);  // beyond int range: modulo
}

TEST_F(GhostSpawnerTest, ReadyTimesGiveSeedsStartTimeAndTheExactDraws) {
    clock = LocalNetworkTime(0.0);
    Build(WithWaves({{2.0f, 3, 1}}));
    std::vector<std::pair<double, double>> countdowns;
    spawner->startCountdownTimer = [&](double start, double now) {
        countdowns.emplace_back(start, now);
    };
    StartMatch(0.5, 0.25);
    // Three seconds after the later of the two ready times, 0.5.
    EXPECT_DOUBLE_EQ(spawner->SpawnStartTime(), 3.5);
    ASSERT_EQ(countdowns.size(), 1u);
    EXPECT_DOUBLE_EQ(countdowns[0].first, 3.5);
    EXPECT_NEAR(countdowns[0].second, 0.02, 0.002);

    // Build() has already used one frame, so this brings the clock to 3.46, just short of the
    // start. The four steps after it reach 3.54.
    rt.Simulate(3.44, 0.02);
    EXPECT_TRUE(spawned.empty());
    Steps(4);
    ASSERT_EQ(spawned.size(), 6u);
    EXPECT_NEAR(spawned.front().time, 3.5, 0.03);

    // The opponent side first (seed 250), then the local side (seed 500), each drawing all
    // lanes first, then type and sideways offset per ghost.
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "opponent");
        // A replica of the side's generator. It has to make the same calls in the same order as
        // the spawner, because one additional or missing draw would shift the values after it.
        Engine::SeededRandom g(local ? 500 : 250);
        std::vector<int> drawnLanes;
        for (int k = 0; k < 3; ++k)
            drawnLanes.push_back(g.Next(0, 4));
        std::vector<Spawned> side = Side(local);
        ASSERT_EQ(side.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            auto type = static_cast<GhostType>(g.Next(0, 3));
            int r = g.Next(100);
            // Maps r from 0 to 99 onto a width of 0.4, twice the ghostOffsetAbsX of 0.2. With r =
            // 25 the spread is 0.1, which puts a local ghost at -0.1 and an opponent ghost at +0.1
            // from its portal.
            float spread = r / 100.0f * 0.4f;
            // Local lanes are mirrored, so a drawn 0 lands on lane 3, while the opponent side uses
            // the draw as it is. This lets two phones with swapped roles show the same ghosts.
            EXPECT_EQ(side[k].lane, local ? 3 - drawnLanes[k] : drawnLanes[k]);
            EXPECT_EQ(side[k].type, type);
            EXPECT_NEAR(side[k].offset, local ? -0.2f + spread : 0.2f - spread, 1e-4);
            EXPECT_FLOAT_EQ(side[k].y, 0.0f);
        }
    }
    EXPECT_FALSE(spawned[0].local);  // the opponent loop starts first
}

TEST_F(GhostSpawnerTest, SwappedReadyTimesSeedTheSidesTheOtherWayRound) {
    clock = LocalNetworkTime(0.0);
    Build(WithWaves({{2.0f, 1, 1}}));
    StartMatch(0.25, 0.5);
    rt.Simulate(3.6, 0.02);
    // The next burst is due two seconds after the first, so 3.6 s holds one ghost per side.
    ASSERT_EQ(spawned.size(), 2u);
    Engine::SeededRandom local(250);
    EXPECT_EQ(Side(true)[0].lane, 3 - local.Next(0, 4));
    Engine::SeededRandom opponent(500);
    EXPECT_EQ(Side(false)[0].lane, opponent.Next(0, 4));
}

TEST_F(GhostSpawnerTest, LastWaveRepeatsForTheRestOfTheMatch) {
    Scriptable::GhostSpawnScriptable table;
    // Each entry is an interval in seconds followed by the sizes of its first and second burst.
    table.spawnWaves = {{1.0f, 1, 1}, {1.0f, 2, 3}};
    EXPECT_EQ(table.GetSpawnWave(0).firstSpawn, 1);
    EXPECT_EQ(table.GetSpawnWave(1).firstSpawn, 1);
    EXPECT_EQ(table.GetSpawnWave(2).firstSpawn, 2);
    EXPECT_EQ(table.GetSpawnWave(7).secondSpawn, 3);

    Build(WithWaves(table.spawnWaves));
    StartMatch(0.0, 0.0);
    rt.Simulate(6.55, 0.02);  // spawn moments at 0, 1, ... 6 seconds
    // Each wave covers two moments: 1, 1 from the first, then 2, 3 from the second, which goes on
    // repeating as 2, 3, 2.
    EXPECT_EQ(Bursts(false), (std::vector<int>{1, 1, 2, 3, 2, 3, 2}));
    EXPECT_EQ(Bursts(true), (std::vector<int>{1, 1, 2, 3, 2, 3, 2}));
}

TEST_F(GhostSpawnerTest, ACountOfZeroStillSpawnsOneGhost) {
    Build(WithWaves({{1.0f, 0, 0}}));
    StartMatch(0.0, 0.0);
    rt.Simulate(2.5, 0.02);
    // Moments at 0, 1 and 2 s, each raised from zero to one ghost.
    EXPECT_EQ(Bursts(true), (std::vector<int>{1, 1, 1}));
}

TEST_F(GhostSpawnerTest, FreezeBlocksOnlyItsOwnSide) {
    Build(WithWaves({{1.0f, 1, 1}}));
    // Given before the match starts and with no frame in between, so the local block covers the
    // first three seconds of the waves.
    spawner->OnQuantumFreezeActivated(3.0f, true);
    StartMatch(0.0, 0.0);
    rt.Simulate(1.5, 0.02);
    // Ends at 2.0 s for the opponent, in time for its spawn due at that moment, while the local
    // block still runs to 3.0 s.
    spawner->OnQuantumFreezeActivated(0.5f, false);  // never shortens the local block
    EXPECT_TRUE(spawner->IsSpawnBlocked(true));
    rt.Simulate(1.0, 0.02);
    EXPECT_TRUE(spawner->IsSpawnBlocked(true));
    EXPECT_FALSE(spawner->IsSpawnBlocked(false));
    EXPECT_TRUE(Side(true).empty());
    EXPECT_EQ(Side(false).size(), 3u);  // 0, 1 and 2 s: its short block is over by then
    rt.Simulate(0.6, 0.02);
    EXPECT_FALSE(spawner->IsSpawnBlocked(true));
    // One ghost rather than four: the spawns due at 0, 1 and 2 s do not pile up behind the block,
    // and the wave goes on from the held one.
    ASSERT_EQ(Side(true).size(), 1u);  // the held spawn goes out once the block ends
    // Measured from the opponent's first ghost, which came out right at the start of the match.
    EXPECT_NEAR(Side(true)[0].time - spawned.front().time, 3.0, 0.05);
}

TEST_F(GhostSpawnerTest, BaseWavesStopWhenTheMatchIsOver) {
    Build(WithWaves({{1.0f, 1, 1}}));
    StartMatch(0.0, 0.0);
    rt.Simulate(1.5, 0.02);
    // The three seconds after this would have brought three more moments per side if the waves had
    // gone on.
    size_t before = spawned.size();
    scene->SetGameOngoing(false);
    rt.Simulate(3.0, 0.02);
    EXPECT_EQ(spawned.size(), before);
}

TEST_F(GhostSpawnerTest, MissingGhostDataMeansNoSpawningAtAll) {
    Engine::LogCapture log;
    Engine::EngineRandom::InitState(1);
    GameSceneOptions options;
    options.patternCatalogue = [] { return TestCatalogue(); };
    options.networkTime = &clock;
    options.startLocally = false;
    root = GameSceneBuilder::Build(options, TestBoardData());
    spawner = root->GetComponent<GhostSpawner>();
    scene = root->GetComponent<GameScene>();
    lanes = root->GetComponent<LaneManager>();
    // Removed between building and the first frame, because the missing data is reported when the
    // spawner starts. Build() would already have run that frame, so the set-up is done by hand
    // here.
    spawner->ghostData.reset();
    rt.RunFrame(0.02);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Ghost data undefined"));
    StartMatch(0.0, 0.0);
    // Sent-over ghosts have a path of their own apart from the waves, so it is tried as well.
    spawner->GhostSendOverBehaviour(3, MatchMessageInfo{});
    rt.Simulate(5.0, 0.02);
    EXPECT_TRUE(spawned.empty());
}

TEST_F(GhostSpawnerTest, SeveralPoolsOfATypeAreChosenByTheGenerator) {
    Build();
    auto* extra =
        root->AddComponent<GhostObjectPool>(Engine::Prefab([](Engine::GameObject* parent) {
                                                return GameSceneBuilder::MakeGhost(parent);
                                            }),
                                            0);
    extra->representedGhostType = GhostType::Fast;
    // Appended last, which makes it number 1 among the Fast pools, after the builder's own as
    // number 0.
    spawner->ghostObjectPools.push_back(extra);
    Engine::SeededRandom g(77), replica(77);
    Ghost* fast = spawner->GetGhostFromPool(GhostType::Fast, g);
    int chosen = replica.Next(0, 2);
    ASSERT_NE(fast, nullptr);
    // A pooled ghost is parented to its pool, so the parent tells which pool was chosen.
    EXPECT_EQ(fast->transform().parent() == &extra->transform(), chosen == 1);
    // Equal next values prove that both generators have advanced equally far. A further draw here
    // would change the types and offsets that both phones must agree on.
    EXPECT_EQ(g.Next(), replica.Next());  // exactly one draw for the choice
    Engine::SeededRandom single(5), singleReplica(5);
    spawner->GetGhostFromPool(GhostType::Slow, single);  // one pool: no draw
    EXPECT_EQ(single.Next(), singleReplica.Next());
    spawner->ghostObjectPools.erase(spawner->ghostObjectPools.begin());  // no Normal pool left
    // A type without a pool gives null, so callers have to be ready for no ghost.
    EXPECT_EQ(spawner->GetGhostFromPool(GhostType::Normal, g), nullptr);
}

// --- Sent-over ghosts ---------------------------------------------------------------------

MatchMessageInfo Message(int32_t stampMs, bool hasSender, bool senderIsLocal) {
    MatchMessageInfo info;
    info.hasSender = hasSender;
    info.senderIsLocal = senderIsLocal;
    info.serverTimestamp = stampMs;
    return info;
}

TEST_F(GhostSpawnerTest, SentGhostsGoToTheSideThatDidNotSendThem) {
    Build();
    StartMatch(1000.0, 1000.0);  // base waves far in the future
    int32_t now = clock.ServerTimestamp();
    spawner->GhostSendOverBehaviour(2, Message(now, false, false));  // a bot: no sender
    spawner->GhostSendOverBehaviour(1, Message(now, true, true));    // our own message
    spawner->GhostSendOverBehaviour(1, Message(now, true, false));   // the other player's
    rt.Simulate(2.0, 0.02);
    // Two from the bot and one from the other player land on the local side; the one from our own
    // message lands on the opponent's.
    EXPECT_EQ(Side(true).size(), 3u);
    EXPECT_EQ(Side(false).size(), 1u);
}

TEST_F(GhostSpawnerTest, SentGhostsComeFromTheStampWithAHeadStart) {
    Build();
    StartMatch(1000.0, 1000.0);
    int32_t stamp = clock.ServerTimestamp();
    spawner->GhostSendOverBehaviour(3, Message(stamp, true, true));  // lands on the opponent side
    // No frame has run since the message: on a side that is free to spawn, the ghosts come out
    // within the call itself.
    ASSERT_EQ(spawned.size(), 3u);
    // The message's timestamp is the seed, so everyone who receives the same message can draw the
    // same ghosts.
    Engine::SeededRandom g(stamp);
    std::vector<int> drawn;
    for (int k = 0; k < 3; ++k)
        drawn.push_back(g.Next(0, 4));
    // Drawn after all the lanes, as a fraction of the 20 units to the barrier: a draw of 50 gives
    // 0.125 + 0.05 = 0.175, which places the ghost at y = 3.5.
    std::vector<float> headStarts;
    for (int k = 0; k < 3; ++k)
        headStarts.push_back(g.Next(100) / 100.0f * 0.25f + 0.05f);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(spawned[k].lane, drawn[k]);
        EXPECT_NEAR(spawned[k].y, 20.0f * headStarts[k], 1e-3);
        EXPECT_GE(headStarts[k], 0.05f);
        EXPECT_LE(headStarts[k], 0.3f);
    }
}

// One spawn interval and the gap it should leave between messages stamped 0.4 s apart: the larger
// of the two values.
struct SpacingCase {
    float spawnIntervalDelay;
    double expectedGap;
};

class SentOverSpacingTest : public GhostSpawnerTest,
                            public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(SentOverSpacingTest, MessagesKeepTheirGapAndNeverComeCloserThanTheSpacing) {
    BoardData data = TestBoardData();
    data.spawner.spawnIntervalDelay = GetParam().spawnIntervalDelay;
    Build(data);
    StartMatch(1000.0, 1000.0);
    int32_t stamp = clock.ServerTimestamp();
    // Two messages 0.4 s apart by their stamps, both queued while the side is frozen, and a
    // third with the same stamp as the second.
    spawner->OnQuantumFreezeActivated(0.5f, true);
    spawner->GhostSendOverBehaviour(1, Message(stamp, false, false));
    spawner->GhostSendOverBehaviour(1, Message(stamp + 400, false, false));
    spawner->GhostSendOverBehaviour(1, Message(stamp + 400, false, false));
    // Enough for the slowest case: 0.5 s frozen, then two gaps of 1 s.
    rt.Simulate(4.0, 0.02);
    std::vector<Spawned> local = Side(true);
    ASSERT_EQ(local.size(), 3u);
    // The tolerance is a little over one frame, since a spawn can only happen on a frame.
    EXPECT_NEAR(local[1].time - local[0].time, GetParam().expectedGap, 0.025);
    // Covers the third message too, whose stamp equals the second's, so that nothing but the
    // spacing keeps the two apart.
    for (size_t k = 1; k < local.size(); ++k)
        EXPECT_GE(local[k].time - local[k - 1].time, GetParam().spawnIntervalDelay - 0.001);
}

INSTANTIATE_TEST_SUITE_P(Spacing, SentOverSpacingTest,
                         ::testing::Values(SpacingCase{0.25f, 0.4}, SpacingCase{1.0f, 1.0},
                                           SpacingCase{0.0f, 0.4}));

TEST_F(GhostSpawnerTest, SpacingHoldsAcrossTheNetworkClockWrap) {
    Build();
    FakeNetworkTime fake;
    fake.now = NetworkTimeWrapSeconds - 0.1;
    spawner->networkTime = &fake;
    spawner->spawnIntervalDelay = 0.5f;
    spawner->GhostSendOverBehaviour(1, Message(fake.ServerTimestamp(), false, false));
    // The ghost has come out within the call, which fixes the last spawn time at 0.1 s before the
    // wrap.
    ASSERT_EQ(lanes->TotalNumberOfGhosts(true), 1);
    fake.now = 0.2;  // 0.3 s later, after the wrap
    // 0.5 s of spacing less the 0.3 s gone by. A plain subtraction of the two clock values would
    // give a large negative time instead.
    EXPECT_NEAR(spawner->RemainingSpawnDelayYieldNeeded(0.0f, true), 0.2f, 1e-3);
    // An argument of 0.5 outweighs the 0.2 s left, and the result stops at zero instead of going
    // negative.
    EXPECT_FLOAT_EQ(spawner->RemainingSpawnDelayYieldNeeded(0.5f, true), 0.0f);
    // The opponent side has had no spawn, so it has nothing to wait for; the spacing is kept per
    // side.
    EXPECT_FLOAT_EQ(spawner->RemainingSpawnDelayYieldNeeded(0.0f, false), 0.0f);
}

TEST_F(GhostSpawnerTest, AFrozenSideHoldsItsQueueAndDropsTheLag) {
    Build();
    StartMatch(1000.0, 1000.0);
    spawner->OnQuantumFreezeActivated(1.0f, true);
    // A message that took 2 s to arrive would make its ghosts catch up, but not after a freeze.
    spawner->GhostSendOverBehaviour(1, Message(clock.ServerTimestamp() - 2000, false, false));
    rt.Simulate(0.9, 0.02);
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(spawner->QueuedSendOvers(true), 1u);
    rt.Simulate(0.2, 0.02);
    ASSERT_EQ(spawned.size(), 1u);
    Ghost* ghost = lanes->GetAllGhosts(true).front();
    float y = ghost->transform().position().y;
    // Taken from the ghost itself, because the test does not fix the type and so the walking speed
    // may differ.
    float step = ghost->FinalisedMovementSpeed() * 0.02f;
    Steps(1);
    // Catching up would cover 10 units/s x 0.02 s = 0.2 in this one step, far outside the
    // tolerance for any of the types.
    EXPECT_NEAR(ghost->transform().position().y, y - step, 2e-3);  // walking, not catching up
}

TEST_F(GhostSpawnerTest, QueuedSentGhostsStillArriveAfterTheEnd) {
    Build();
    StartMatch(1000.0, 1000.0);
    spawner->OnQuantumFreezeActivated(0.5f, false);
    // Lands on the opponent side, which is frozen, so it is still queued when the match ends on
    // the next line. Unlike the base waves, the queue does not stop with the match.
    spawner->GhostSendOverBehaviour(2, Message(clock.ServerTimestamp(), true, true));
    scene->SetGameOngoing(false);
    rt.Simulate(1.0, 0.02);
    EXPECT_EQ(Side(false).size(), 2u);
}

// A finished combo and the ghosts it should send to the other side: combo less minimum, so 6 with
// a minimum of 1 sends 5, and a combo equal to the minimum sends none.
struct ComboCase {
    int combo;
    bool localPlayer;
    int minCombo;
    int expectedLocal;
    int expectedOpponent;
};

class ComboSendOverTest : public GhostSpawnerTest,
                          public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboSendOverTest, FinishedCombosSendTheGhostsAboveTheMinimum) {
    Build();
    spawner->minComboForGhostSendOver = GetParam().minCombo;
    StartMatch(1000.0, 1000.0);
    Engine::LogCapture log;
    spawner->SpawnGhostAfterCombo(GetParam().combo, GetParam().localPlayer);
    rt.Simulate(3.0, 0.02);
    EXPECT_EQ(static_cast<int>(Side(true).size()), GetParam().expectedLocal);
    EXPECT_EQ(static_cast<int>(Side(false).size()), GetParam().expectedOpponent);
    bool sent = GetParam().expectedLocal + GetParam().expectedOpponent > 0;
    // The message has to appear exactly when nothing was sent, so both directions are checked at
    // once.
    EXPECT_EQ(log.Contains("User has not reached required minimum combo for send over"), !sent);
    // The reports count what each side's combos sent, onto the other side.
    bool local = GetParam().localPlayer;
    EXPECT_EQ(spawner->GhostsSentAfterCombos(local),
              local ? GetParam().expectedOpponent : GetParam().expectedLocal);
    EXPECT_EQ(spawner->GhostsSentAfterCombos(!local), 0);
}

INSTANTIATE_TEST_SUITE_P(Combos, ComboSendOverTest,
                         ::testing::Values(ComboCase{1, true, 1, 0, 0}, ComboCase{2, true, 1, 0, 1},
                                           ComboCase{6, true, 1, 0, 5},
                                           ComboCase{6, false, 1, 5, 0},
                                           ComboCase{3, true, 3, 0, 0},
                                           ComboCase{4, true, 3, 0, 1}));

TEST_F(GhostSpawnerTest, SendOverGoesThroughTheRoomWhenOneIsThere) {
    Build();
    std::vector<int> sent;
    // With this hook set, a send-over goes out as a message and nothing is queued on this board,
    // which the last check confirms.
    spawner->sendGhostSendOverMessage = [&](uint8_t n) { sent.push_back(n); };
    spawner->SendOverGhost(0);
    spawner->SendOverGhost(4);
    // A request for 0 is raised to 1, as with the waves.
    EXPECT_EQ(sent, (std::vector<int>{1, 4}));
    EXPECT_EQ(spawner->QueuedSendOvers(false), 0u);
}

}  // namespace
}  // namespace BoardTest
