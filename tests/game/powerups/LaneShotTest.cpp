// Lane rewriting and extra shots, on the activating phone and as seen from the other one.

#include "tests/game/powerups/PowerUpRig.h"

#include <set>

#include "game/powerups/PowerUpStarter.h"

namespace PowerUpsTest {
namespace {

using LaneShots = PowerUpRig;

// A set merges equal names, so its size is the number of different patterns: 1 when all lanes
// share one, 4 when each lane has its own.
std::set<std::string> Patterns(LaneManager* lanes) {
    std::set<std::string> names;
    for (int lane = 0; lane < lanes->MaxLanes(); ++lane)
        names.insert(lanes->GetPatternStringFromLane(lane));
    return names;
}

TEST_F(LaneShots, SingleNoteForcesOnePatternAndRerollsAtTheEnd) {
    SetStat(WeaponType::SingleNote, 1, 3.0f);
    Equip(WeaponType::SingleNote, 1);
    root->GetComponent<PowerUpStarter>()->CommencePowerUpUsage(true, 0.0f);
    Steps(2);
    EXPECT_TRUE(shooting->IsPowerUpActive(true));
    ASSERT_EQ(Patterns(lanes).size(), 1u);
    // Lanes 0, 2 and 3 hold ghosts and lane 1 is empty. One stroke matches every lane, so it fires
    // three shots and none at the empty lane.
    Place(0, true, -10.0f);
    Place(2, true, -10.0f);
    Place(3, true, -10.0f);
    int shots = shooting->Stats(true).shots;
    shooting->OnTargetLanePatternDrawn(lanes->GetPatternStringFromLane(0));
    EXPECT_EQ(shooting->Stats(true).shots, shots + 3);
    // Shooting must not give the lanes new patterns while the power-up lasts.
    EXPECT_EQ(Patterns(lanes).size(), 1u);
    Seconds(3.2);
    EXPECT_FALSE(shooting->IsPowerUpActive(true));
    EXPECT_FALSE(shooting->DisableLanePatternRandomization);
    EXPECT_EQ(Patterns(lanes).size(), 4u);
    // The pattern lists must balance after the reroll: four in use and four left to draw, so none
    // is lost or held twice.
    EXPECT_EQ(lanes->usedPatternInfos.size(), 4u);
    EXPECT_EQ(lanes->availableToRandomPatternInfos.size(), 4u);
}

TEST_F(LaneShots, DualShotFiresAgainAtTheSameLane) {
    SetStat(WeaponType::DualShot, 1, 3.0f);
    Equip(WeaponType::DualShot, 1);
    root->GetComponent<PowerUpStarter>()->CommencePowerUpUsage(true, 0.0f);
    Steps(2);
    // A lasting power-up keeps the ready object lit until it ends.
    EXPECT_TRUE(local->powerUpReadyObject->activeSelf());
    Ghost* a = Place(1, true, -10.0f);
    Ghost* b = Place(1, true, -12.0f);
    Place(2, true, -10.0f);
    int shots = shooting->Stats(true).shots;
    shooting->OnTargetLanePatternDrawn(lanes->GetPatternStringFromLane(1));
    // Two shots from one stroke, and the second takes the other ghost in the lane instead of the
    // one already targeted.
    EXPECT_EQ(shooting->Stats(true).shots, shots + 2);
    EXPECT_TRUE(a->Targeted);
    EXPECT_TRUE(b->Targeted);
    // Only one message is sent for the pair of shots.
    EXPECT_EQ(links->LocalSender().CountSent("OpponentAttackGhostRPC"), 1);
    shooting->OnTargetLanePatternDrawn(lanes->GetPatternStringFromLane(2));
    // Lane 2 holds a single ghost, so the extra shot finds no target and the total rises by one.
    EXPECT_EQ(shooting->Stats(true).shots, shots + 3);
    Seconds(3.2);
    EXPECT_FALSE(local->powerUpReadyObject->activeSelf());
    // The extra shot hangs on this callback; left in place, it would go on firing after the
    // power-up's end.
    EXPECT_TRUE(shooting->OnShootGhost.empty());
}

TEST_F(LaneShots, OpponentsLastingPowerUpLeavesTheLanesButStopsItsCharge) {
    SetStat(WeaponType::SingleNote, 1, 3.0f);
    Equip(WeaponType::Default, 1, WeaponType::SingleNote, 1);
    auto before = Patterns(lanes);
    root->GetComponent<PowerUpStarter>()->CommencePowerUpUsage(false, 0.0f);
    Steps(2);
    EXPECT_TRUE(shooting->IsPowerUpActive(false));
    // The lanes belong to the local player's drawing, so an opponent's SingleNote only marks that
    // side as active.
    EXPECT_EQ(Patterns(lanes), before);
    EXPECT_FALSE(shooting->DisableLanePatternRandomization);
    // Kills made while the side's power-up is active add nothing to its charge. Once the 3 s are
    // over, the next kill counts as the first.
    Kill(2, false);
    EXPECT_EQ(opponent->PowerUpKillCharge(), 0);
    Seconds(3.0);
    Kill(1, false);
    EXPECT_EQ(opponent->PowerUpKillCharge(), 1);
}

}  // namespace
}  // namespace PowerUpsTest
