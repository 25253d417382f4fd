// Two phones of one match: each builds its board from the same two ready times with the roles
// swapped. Every ghost of one player's side must come out the same on both phones: count,
// type, physical column, sideways offset and spawn time.

#include <tuple>

#include "tests/game/match/board/BoardFixture.h"

namespace BoardTest {
namespace {

struct Record {
    int lane;
    GhostType type;
    float offset;  // x from the portal, as this phone sees the board
    double time;
};

struct Phone {
    std::vector<Record> local, opponent;
};

Phone RunPhone(double localReady, double opponentReady, double seconds) {
    Phone phone;
    Engine::Runtime rt;
    LocalNetworkTime clock(0.0);
    Engine::EngineRandom::Randomize();  // lane patterns are each phone's own business
    GameSceneOptions options;
    options.patternCatalogue = [] { return TestCatalogue(); };
    options.networkTime = &clock;
    options.startLocally = false;
    BoardData data = BoardDataLoader::Load(BoardDataLoader::DefaultFolder());
    Engine::GameObject* root = GameSceneBuilder::Build(options, data);
    auto* scene = root->GetComponent<GameScene>();
    auto* lanes = root->GetComponent<LaneManager>();
    auto* spawner = root->GetComponent<GhostSpawner>();
    rt.RunFrame(0.02);
    spawner->ghostSpawned.Add([&](Ghost& g) {
        float portalX = lanes->GetLaneTransform(g.LaneIndex)->position().x;
        Record r{g.LaneIndex, g.ghostType, g.transform().position().x - portalX, clock.Time()};
        (g.IsLocalGhost ? phone.local : phone.opponent).push_back(r);
    });
    spawner->LocalPlayerReadyTime = localReady;
    spawner->OpponentReadyTime = opponentReady;
    scene->SetGameOngoing(true);
    spawner->OnGameReadyForSpawning();
    rt.Simulate(seconds, 0.02);
    return phone;
}

// The same ghost seen from the other side of the board: lane r is lane 3 - r there, and the
// sideways offset turns with the board.
void ExpectMirrored(const std::vector<Record>& mine, const std::vector<Record>& theirs) {
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        SCOPED_TRACE("ghost " + std::to_string(i));
        EXPECT_EQ(mine[i].lane, 3 - theirs[i].lane);
        EXPECT_EQ(mine[i].type, theirs[i].type);
        EXPECT_NEAR(mine[i].offset, -theirs[i].offset, 1e-5);
        EXPECT_NEAR(mine[i].time, theirs[i].time, 1e-9);
    }
}

TEST(DeterminismTest, BothPhonesProduceTheSameGhostsOnMirroredSides) {
    const double aReady = 12.345, bReady = 13.002;
    Phone a = RunPhone(aReady, bReady, 70.0);
    Phone b = RunPhone(bReady, aReady, 70.0);
    ASSERT_GT(a.local.size(), 15u);
    ASSERT_GT(a.opponent.size(), 15u);
    ExpectMirrored(a.local, b.opponent);  // A's own ghosts
    ExpectMirrored(a.opponent, b.local);  // B's own ghosts
    // The two sides draw from different seeds.
    bool differ = false;
    for (size_t i = 0; i < std::min(a.local.size(), a.opponent.size()); ++i)
        differ |= std::tie(a.local[i].lane, a.local[i].type) !=
                  std::tie(a.opponent[i].lane, a.opponent[i].type);
    EXPECT_TRUE(differ);
}

}  // namespace
}  // namespace BoardTest
