/*
 * Drives the board's lane manager through a built board: drawing, re-rolling and forcing lane
 * patterns, then finding, killing, sweeping, slowing and pausing the ghosts on its lanes. A test
 * calls Build first, then works through `lanes`. Pattern tests watch two lists, used and
 * available, which share out the catalogue between them until a pattern is forced. Ghost tests put
 * ghosts at a chosen y with Place, often Freeze them so that distance can be compared, and pass
 * time with Steps or frames. Local ghosts have negative y and opponent ghosts positive y, and a
 * larger magnitude is nearer the barrier.
 */
#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "tests/game/match/board/BoardFixture.h"

namespace BoardTest {
namespace {

using Engine::LogCapture;

class LaneManagerTest : public BoardFixture {
  protected:
    // A set folds equal names together, so a size of 4 proves that no two lanes show the same
    // pattern.
    std::set<std::string> Shown() const {
        std::set<std::string> names;
        for (int i = 0; i < lanes->MaxLanes(); ++i)
            names.insert(lanes->GetPatternStringFromLane(i));
        return names;
    }
    // Every catalogue entry sits in exactly one of the two lists.
    void ExpectPoolInvariant() const {
        // Multisets keep duplicates, so an entry that was lost, or that sits in both lists, makes
        // the comparison fail. Right after a forced pattern this does not hold, because the used
        // list then has one copy per lane.
        std::multiset<std::string> all;
        for (const auto& p : lanes->usedPatternInfos)
            all.insert(p.patternCategoryName);
        for (const auto& p : lanes->availableToRandomPatternInfos)
            all.insert(p.patternCategoryName);
        std::multiset<std::string> expected;
        for (const auto& p : TestCatalogue().allPatternsInfos)
            expected.insert(p.patternCategoryName);
        EXPECT_EQ(all, expected);
    }
};

TEST_F(LaneManagerTest, FirstDrawShowsFourDistinctPatternsListedOnTheMap) {
    Build();
    ASSERT_EQ(lanes->MaxLanes(), 4);
    std::set<std::string> shown = Shown();
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.count(""), 0u);
    const auto& onMap = lanes->GetListOfPatternsOnMap();
    // Compared as sets, because the order of the list is not part of what is checked.
    EXPECT_EQ(std::set<std::string>(onMap.begin(), onMap.end()), shown);
    // Eight catalogue entries less the four drawn.
    EXPECT_EQ(lanes->availableToRandomPatternInfos.size(), 4u);
    ExpectPoolInvariant();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lanes->GetLane(i)->spriteRenderer,
                  "sprites/patterns/" + lanes->GetPatternStringFromLane(i) + ".svg");
}

TEST_F(LaneManagerTest, ShotReRollChangesOnlyThatLaneAndNeverRepeatsAShownPattern) {
    Build();
    // The draw is random, so one round could pass by luck; fifty make a repeat very likely to
    // show.
    for (int round = 0; round < 50; ++round) {
        std::vector<std::string> before;
        for (int i = 0; i < 4; ++i)
            before.push_back(lanes->GetPatternStringFromLane(i));
        const std::string drawn = before[1];
        // The order matters: the lane draws while its old pattern is still out of the pool, and
        // only then is that pattern handed back. The other way round, the lane could draw what it
        // had just shown.
        lanes->RandomizeSpecificLanePattern(1);
        lanes->AddPatternToRandomization(drawn);
        std::string now = lanes->GetPatternStringFromLane(1);
        EXPECT_NE(now, drawn);
        for (int i : {0, 2, 3}) {
            EXPECT_EQ(lanes->GetPatternStringFromLane(i), before[static_cast<size_t>(i)]);
            EXPECT_NE(now, before[static_cast<size_t>(i)]);
        }
        // The replaced pattern has to be available again, or the pool would shrink by one with
        // each shot.
        auto& pool = lanes->availableToRandomPatternInfos;
        EXPECT_TRUE(std::any_of(pool.begin(), pool.end(),
                                [&](const auto& p) { return p.patternCategoryName == drawn; }));
        EXPECT_EQ(Shown().size(), 4u);
        ExpectPoolInvariant();
    }
}

TEST_F(LaneManagerTest, WeightedDrawNeverPicksAZeroWeightEntry) {
    LanePatternCatalogue catalogue = TestCatalogue(8, true);
    // Zeroing three of eight entries leaves five for four lanes. It is done before Build, since
    // the first draw happens there.
    for (size_t i = 0; i < 3; ++i)
        catalogue.allPatternsInfos[i].randomWeightage = 0.0f;
    Build(TestBoardData(), catalogue);
    for (int round = 0; round < 40; ++round) {
        // With four of the five weighted entries on show, a full redraw can find four again only
        // if the shown ones go back to the pool first.
        lanes->RandomizedAllLanePattern();
        std::set<std::string> shown = Shown();
        EXPECT_EQ(shown.size(), 4u);
        for (const char* never : {"P0", "P1", "P2"})
            EXPECT_EQ(shown.count(never), 0u);
    }
}

TEST_F(LaneManagerTest, EmptyPoolLeavesTheLaneUnchanged) {
    // Four entries for four lanes use up the catalogue, so nothing is left to draw.
    Build(TestBoardData(), TestCatalogue(4));
    ASSERT_TRUE(lanes->availableToRandomPatternInfos.empty());
    std::string before = lanes->GetPatternStringFromLane(2);
    lanes->RandomizeSpecificLanePattern(2);
    EXPECT_EQ(lanes->GetPatternStringFromLane(2), before);
}

TEST_F(LaneManagerTest, ForcedPatternOnAllLanesAndBackToDistinctPatterns) {
    Build();
    // Taken from the pool, so no lane shows this pattern yet and all four have to change.
    std::string forced = lanes->availableToRandomPatternInfos.front().patternCategoryName;
    lanes->ForceSetLanePattern(forced);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lanes->GetPatternStringFromLane(i), forced);
    // The used list holds one copy per lane, while the single pool entry is gone and the four
    // replaced patterns are back: 4 - 1 + 4 = 7 available.
    ASSERT_EQ(lanes->usedPatternInfos.size(), 4u);
    for (const auto& p : lanes->usedPatternInfos)
        EXPECT_EQ(p.patternCategoryName, forced);
    EXPECT_EQ(lanes->availableToRandomPatternInfos.size(), 7u);
    EXPECT_EQ(lanes->GetLanesWithPattern(forced), (std::vector<int>{0, 1, 2, 3}));

    // The redraw has to fold the four copies back into one entry; returning each of them would
    // leave duplicates that the pool check catches.
    lanes->RandomizedAllLanePattern();
    EXPECT_EQ(Shown().size(), 4u);
    ExpectPoolInvariant();
}

TEST_F(LaneManagerTest, ForcingAShownPatternOrAnUnknownOne) {
    Build();
    // Here the forced pattern is already in use, so only the other three return to the pool: 4 + 3
    // = 7.
    std::string shown = lanes->GetPatternStringFromLane(3);
    lanes->ForceSetLanePattern(shown);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lanes->GetPatternStringFromLane(i), shown);
    EXPECT_EQ(lanes->availableToRandomPatternInfos.size(), 7u);

    LogCapture log;
    // An unknown name must fail before any lane or list is touched, so the earlier forced pattern
    // stays on the lanes.
    lanes->ForceSetLanePattern("Nope");
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "No pattern info found for pattern name Nope"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lanes->GetPatternStringFromLane(i), shown);
}

TEST_F(LaneManagerTest, ForcingByPictureTakesThePooledEntryWithoutReturningTheLanes) {
    Build();
    // A copy, not a reference: the call below takes this entry out of the pool, and a reference to
    // the front would then no longer name it.
    auto pooled = lanes->availableToRandomPatternInfos.front();
    lanes->ForceSetLanePatternBySprite(pooled.patternSprite, 2);
    EXPECT_EQ(lanes->GetPatternStringFromLane(2), pooled.patternCategoryName);
    EXPECT_EQ(lanes->usedPatternInfos.size(), 5u);  // the lanes' old patterns stay used
    // The total is still eight, five used and three available, although only four patterns are on
    // show.
    EXPECT_EQ(lanes->availableToRandomPatternInfos.size(), 3u);
    Engine::LogCapture log;
    lanes->ForceSetLanePatternBySprite("sprites/patterns/none.svg");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No pattern info found for pattern"));
    EXPECT_EQ(lanes->GetPatternStringFromLane(2), pooled.patternCategoryName);
}

TEST_F(LaneManagerTest, ListOfPatternsOnMapWarnsWhenTheListsDoNotTally) {
    Build();
    std::vector<std::string> before = lanes->GetListOfPatternsOnMap();
    // Leaves three used entries for four lanes. The returned list is unchanged, so it follows the
    // lanes and not the used list; the mismatch is only logged.
    lanes->usedPatternInfos.pop_back();
    LogCapture log;
    EXPECT_EQ(lanes->GetListOfPatternsOnMap(), before);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "List of pattern on map and used pattern does not tally. Please "
                             "check this bug"));
}

// An out-of-range lane index with the error text it must log.
struct BadLaneCase {
    int lane;
    const char* error;
};

// Builds on the pattern fixture only to reuse its board; the parameter supplies the bad lane.
class LaneValidationTest : public LaneManagerTest,
                           public ::testing::WithParamInterface<BadLaneCase> {};

TEST_P(LaneValidationTest, InvalidLaneIsLoggedAndIgnored) {
    Build();
    LogCapture log;
    EXPECT_FALSE(lanes->HasGhostOnLane(GetParam().lane, true));
    EXPECT_EQ(lanes->GetGhostFromLane(GetParam().lane, true), nullptr);
    EXPECT_FALSE(lanes->KillGhostFromLane(GetParam().lane, false));
    EXPECT_FALSE(lanes->DestroyAllGhostsFromLane(GetParam().lane, true));
    // One error from each of the four calls above. The count is read before GetLaneTransform, so
    // nothing that call may log is included.
    EXPECT_EQ(log.Count(GetParam().error), 4);
    // The transform lookup clamps where the others refuse: -1 gives lane 0 and 4 gives lane 3.
    EXPECT_EQ(lanes->GetLaneTransform(GetParam().lane),
              lanes->GetLaneTransform(GetParam().lane < 0 ? 0 : 3));
    lanes->ApplyMovementEffectToAll(GetParam().lane, true, 0.0f, 1.0f);  // not validated, no crash
}

INSTANTIATE_TEST_SUITE_P(Lanes, LaneValidationTest,
                         ::testing::Values(BadLaneCase{-1, "LaneManager: Lane Index less than 0"},
                                           BadLaneCase{4,
                                                       "LaneManager: Lane Index more than "
                                                       "available lanes"}));

TEST_F(LaneManagerTest, SpawnIdsRunFrom0To254AndWrap) {
    Build();
    SpawningLane* lane = lanes->GetLane(0);
    Ghost* ghost = Place(0, true, -1.0f);
    EXPECT_EQ(ghost->SpawnInstanceId, 0);
    std::vector<int> ids;
    for (int i = 1; i < 256; ++i) {
        // Adding the same ghost again stamps it with a new id, so one ghost is enough to run the
        // counter round.
        lane->AddGhost(ghost, i % 2 == 0);  // one counter for both sides
        ids.push_back(ghost->SpawnInstanceId);
    }
    // Index k holds the id given at i = k + 1, so index 253 is i = 254. There are 255 ids, one
    // fewer than a byte could hold.
    EXPECT_EQ(ids[253], 254);  // the 255th ghost
    EXPECT_EQ(ids[254], 0);    // the 256th ghost starts again
}

TEST_F(LaneManagerTest, TargetedGhostsDoNotCountAsOnTheLane) {
    Build();
    Ghost* ghost = Place(1, true, -2.0f);
    EXPECT_TRUE(lanes->HasGhostOnLane(1, true));
    EXPECT_FALSE(lanes->HasGhostOnLane(1, false));
    // A targeted ghost is still on the lane but is skipped by the queries and totals below.
    // Passing true as the third argument of GetGhostFromLane brings it back in.
    ghost->OnBulletTargetedGhost();
    EXPECT_FALSE(lanes->HasGhostOnLane(1, true));
    EXPECT_EQ(lanes->GetGhostFromLane(1, true), nullptr);
    EXPECT_EQ(lanes->GetGhostFromLane(1, true, true), ghost);
    EXPECT_EQ(lanes->TotalNumberOfGhosts(true), 0);
    EXPECT_TRUE(lanes->GetAllGhosts(true).empty());
}

TEST_F(LaneManagerTest, ClosestGhostIsTheOneNearestTheBarrierEarlierOnTies) {
    Build();
    Ghost* a = Place(2, false, 3.0f);
    Ghost* b = Place(2, false, 7.0f);
    Ghost* c = Place(2, false, 7.0f);
    for (Ghost* g : {a, b, c})
        Freeze(g);
    // b and c tie at 7 and b was added first, so b wins. Once b is targeted the search passes on
    // to c.
    EXPECT_EQ(lanes->GetGhostFromLane(2, false), b);
    b->OnBulletTargetedGhost();
    EXPECT_EQ(lanes->GetGhostFromLane(2, false), c);
    // An int as the third argument picks by order of arrival instead of distance. The targeted b
    // keeps its place, so index 2 is still c, and an index outside 0 to 2 gives null.
    EXPECT_EQ(lanes->GetGhostFromLane(2, false, 0), a);
    EXPECT_EQ(lanes->GetGhostFromLane(2, false, 2), c);
    EXPECT_EQ(lanes->GetGhostFromLane(2, false, 3), nullptr);
    EXPECT_EQ(lanes->GetGhostFromLane(2, false, -1), nullptr);
}

TEST_F(LaneManagerTest, NearestGhostListFavoursTheBarrierOnlyForTheLocalSide) {
    Build();
    // Lane order: lane 0 has the farthest ghost, lane 3 the nearest.
    std::vector<Ghost*> local{Place(0, true, -2.0f), Place(1, true, -5.0f), Place(3, true, -9.0f)};
    std::vector<Ghost*> opponent{Place(0, false, 2.0f), Place(1, false, 5.0f),
                                 Place(3, false, 9.0f)};
    for (Ghost* g : local)
        Freeze(g);
    for (Ghost* g : opponent)
        Freeze(g);

    // Lanes 0 and 1 fill both slots with -2 and -5; then -9 from lane 3 replaces -2 in the first
    // slot. The result is therefore not sorted by distance in general.
    std::vector<Ghost*> nearLocal = lanes->GetNearestGhostList(2, true);
    ASSERT_EQ(nearLocal.size(), 2u);
    EXPECT_EQ(nearLocal[0], local[2]);  // replaced the first slot, whose ghost was farther
    EXPECT_EQ(nearLocal[1], local[1]);

    // For the opponent side no slot is replaced: the first two ghosts in lane order stay, although
    // the one at 9 is nearer the barrier.
    EXPECT_EQ(lanes->GetNearestGhostList(2, false),
              (std::vector<Ghost*>{opponent[0], opponent[1]}));
    // The count is an upper limit: asking for five returns the three that exist.
    EXPECT_EQ(lanes->GetNearestGhostList(5, false).size(), 3u);
    EXPECT_TRUE(lanes->GetNearestGhostList(0, true).empty());
}

TEST_F(LaneManagerTest, KillsRemoveFromTheLaneAndDeactivate) {
    Build();
    Ghost* near = Place(0, true, -8.0f);
    Ghost* far = Place(0, true, -1.0f);
    Freeze(near);
    Freeze(far);
    // Without a ghost or an index the kill takes the one nearest the barrier, so -8 goes and -1
    // stays.
    EXPECT_TRUE(lanes->KillGhostFromLane(0, true));
    EXPECT_FALSE(near->gameObject().activeSelf());
    EXPECT_EQ(lanes->GetLane(0)->GetNumberOfGhosts(true, true), 1);
    EXPECT_TRUE(lanes->KillGhostFromLane(far));
    LogCapture log;
    // Both calls find nothing, the first because this ghost has already left and the second
    // because the lane is empty, and each logs once.
    EXPECT_FALSE(lanes->KillGhostFromLane(far));
    EXPECT_FALSE(lanes->KillGhostFromLane(0, true, 0));
    EXPECT_EQ(log.Count("No Ghost to remove"), 2);
}

TEST_F(LaneManagerTest, DeactivatingAGhostAnyOtherWayAlsoLeavesItsLane) {
    Build();
    Ghost* ghost = Place(2, false, 4.0f);
    // Bypasses the manager on purpose: the lane must drop a ghost that is switched off elsewhere,
    // or it would go on counting it.
    ghost->gameObject().SetActive(false);
    EXPECT_EQ(lanes->GetLane(2)->GetNumberOfGhosts(false, true), 0);
}

TEST_F(LaneManagerTest, InstantDestroyClearsTheLaneOfOneSide) {
    Build();
    for (float y : {-1.0f, -4.0f, -7.0f})
        Place(1, true, y);
    Ghost* other = Place(1, false, 3.0f);
    EXPECT_TRUE(lanes->DestroyAllGhostsFromLane(1, true));
    EXPECT_EQ(lanes->GetLane(1)->GetNumberOfGhosts(true, true), 0);
    EXPECT_TRUE(other->gameObject().activeSelf());
    // False reports that there was nothing left to destroy.
    EXPECT_FALSE(lanes->DestroyAllGhostsFromLane(1, true));
}

TEST_F(LaneManagerTest, SweepPassesAtOneHalfAndZeroOnConsecutiveSteps) {
    Build();
    Ghost* nearBarrier = Place(2, true, -15.0f);  // progress 0.75
    Ghost* middle = Place(2, true, -6.0f);        // progress 0.3
    for (Ghost* g : {nearBarrier, middle})
        Freeze(g);
    ASSERT_TRUE(lanes->DestroyAllGhostsFromLane(2, true, 0.0f, 0.5f));
    Steps(1);  // line 1
    EXPECT_TRUE(nearBarrier->gameObject().activeSelf());
    Steps(1);  // line 0.5
    EXPECT_FALSE(nearBarrier->gameObject().activeSelf());
    EXPECT_TRUE(middle->gameObject().activeSelf());
    Steps(1);  // line 0
    EXPECT_FALSE(middle->gameObject().activeSelf());
    Ghost* late = Place(2, true, -1.0f);
    Freeze(late);
    Steps(3);  // the sweep has ended
    EXPECT_TRUE(late->gameObject().activeSelf());
}

TEST_F(LaneManagerTest, SweepTakesGhostsThatArriveWhileItRuns) {
    Build();
    Place(0, false, 1.0f);
    ASSERT_TRUE(lanes->DestroyAllGhostsFromLane(0, false, 0.1f, 0.25f));
    // Placed after the call, so it is caught only if the passes look at the lane's present ghosts
    // and not at a list made at the start.
    Ghost* late = Place(0, false, 0.5f);
    Freeze(late);
    Steps(15);
    EXPECT_FALSE(late->gameObject().activeSelf());
    EXPECT_EQ(lanes->GetLane(0)->GetNumberOfGhosts(false, true), 0);
}

TEST_F(LaneManagerTest, DestroySpecificGhostsTakesTheNearestList) {
    Build();
    Ghost* a = Place(0, true, -2.0f);
    Ghost* b = Place(1, true, -9.0f);
    Ghost* c = Place(2, true, -5.0f);
    for (Ghost* g : {a, b, c})
        Freeze(g);
    // Takes -9 and -5, which are on different lanes, and leaves -2.
    EXPECT_TRUE(lanes->DestroySpecificGhosts(true, 2));
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_TRUE(lanes->DestroySpecificGhosts(true, 2, 0.0f, 0.5f));  // no delayed form
    EXPECT_TRUE(a->gameObject().activeSelf());
}

TEST_F(LaneManagerTest, MovementEffectsReachEveryGhostOfTheSideOnTheLane) {
    Build();
    Ghost* a = Place(3, true, -2.0f);
    Ghost* b = Place(3, true, -4.0f);
    // Targeted ghosts are skipped by the lane queries, but a movement effect must still reach
    // them.
    b->OnBulletTargetedGhost();
    Ghost* other = Place(3, false, 2.0f);
    int64_t before = Engine::Time::WallClockTicks();
    lanes->ApplyMovementEffectToAll(3, true, 0.5f, 2.0f, 0.25f);
    for (Ghost* g : {a, b}) {
        ASSERT_EQ(g->MovementEffects().size(), 1u);
        // The last argument backdates the effect: 0.25 s is 2,500,000 ticks of 100 ns.
        EXPECT_EQ(g->MovementEffects()[0].effectStartTimeTicks, before - 2'500'000);
        // Half of the normal 2 units per second.
        EXPECT_FLOAT_EQ(g->FinalisedMovementSpeed(), 1.0f);
    }
    EXPECT_TRUE(other->MovementEffects().empty());
    lanes->ApplyMovementEffectToSpecific(false, 0.0f, 1.0f, 0.0f,
                                         Corvane::Core::WeaponType::QuantumFreeze, 1);
    EXPECT_EQ(other->MovementEffects().size(), 1u);
}

TEST_F(LaneManagerTest, PauseAndResumeMoveGhostsByThePauseLength) {
    Build();
    Ghost* local = Place(0, true, -1.0f);
    Ghost* opponent = Place(1, false, 1.0f);
    Steps(1);
    float localY = local->transform().position().y;
    float opponentY = opponent->transform().position().y;
    rt.NotifyApplicationPause(true);
    // Moves the clock without running a frame, so the whole shift comes from the resume: 3 s at 2
    // units per second is 6 units, down for the local side and up for the opponent.
    static_cast<Engine::VirtualClock&>(rt.clock()).Advance(3.0);
    rt.NotifyApplicationPause(false);
    EXPECT_NEAR(local->transform().position().y, localY - 6.0f, 1e-3);
    EXPECT_NEAR(opponent->transform().position().y, opponentY + 6.0f, 1e-3);
}

// A network clock that stands still until the test sets `now`. A fetch is only counted and brings
// no new time, which lets a test hold the manager in its waiting state.
class SettableNetworkTime : public INetworkTime {
  public:
    double now = 50.0;
    int fetches = 0;
    double Time() const override { return now; }
    int32_t ServerTimestamp() const override { return static_cast<int32_t>(now * 1000.0); }
    void FetchServerTimestamp() override { ++fetches; }
};

TEST_F(LaneManagerTest, ResumeWaitsForAFreshNetworkTimeButMeasuresTheLocalClock) {
    Build();
    SettableNetworkTime network;
    lanes->networkTime = &network;
    Ghost* ghost = Place(0, true, -1.0f);
    rt.NotifyApplicationPause(true);
    float y = ghost->transform().position().y;
    static_cast<Engine::VirtualClock&>(rt.clock()).Advance(2.0);
    rt.NotifyApplicationPause(false);
    EXPECT_EQ(network.fetches, 1);
    EXPECT_FLOAT_EQ(ghost->transform().position().y, y);  // the clock has not been refreshed
    // Only 0.00005 s from the reading at the pause, so it does not count as a refreshed time and
    // the catch-up has to wait.
    network.now = 50.00005;                               // too close to the paused reading
    rt.RunFrame(0.0);  // a capped frame: the ghost only walks its few steps
    EXPECT_GT(ghost->transform().position().y, y - 1.0f);
    network.now = 57.0;  // refreshed; its value does not set the pause length
    rt.RunFrame(0.0);
    // The network clock moved 7 s, which would have meant 14 units; the shift is 4.
    EXPECT_NEAR(ghost->transform().position().y, y - 4.0f, 1e-3);  // 2 s of the wall clock
}

}  // namespace
}  // namespace BoardTest
