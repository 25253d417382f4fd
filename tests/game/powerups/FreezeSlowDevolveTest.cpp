// Freezing, slowing and devolving the activating side's ghosts.

#include "tests/game/powerups/PowerUpRig.h"

#include "game/powerups/DevolveParticleUnitEffect.h"
#include "game/powerups/PowerUpStarter.h"
#include "game/powerups/QuantumFreezeUnitEffect.h"

namespace PowerUpsTest {
namespace {

using Moves = PowerUpRig;

TEST_F(Moves, FreezeStopsOnlyItsSidesGhostsAndSpawningForItsDuration) {
    SetStat(WeaponType::QuantumFreeze, 2, 3.0f);
    Equip(WeaponType::QuantumFreeze, 2);
    // Both ghosts are placed walking; a ghost that stands still anyway would prove nothing about
    // the freeze.
    Ghost* mine = Place(0, true, -5.0f, true);
    Ghost* theirs = Place(0, false, 5.0f, true);
    root->GetComponent<PowerUpStarter>()->CommencePowerUpUsage(true, 0.0f);
    Steps(2);
    EXPECT_TRUE(spawner->IsSpawnBlocked(true));
    EXPECT_FALSE(spawner->IsSpawnBlocked(false));
    // Read after the freeze has taken hold, because the local ghost may still move during the
    // first steps.
    float mineY = mine->transform().position().y, theirsY = theirs->transform().position().y;
    Seconds(2.5);
    EXPECT_FLOAT_EQ(mine->transform().position().y, mineY);
    // Opponent ghosts walk towards positive y and local ones towards negative y, hence the
    // opposite signs in this check and the last one.
    EXPECT_GT(theirs->transform().position().y, theirsY + 1.0f);
    EXPECT_TRUE(spawner->IsSpawnBlocked(true));
    // 3.3 s in all, just past the 3 s duration: spawning is open again and the ghost walks on.
    Seconds(0.8);
    EXPECT_FALSE(spawner->IsSpawnBlocked(true));
    mineY = mine->transform().position().y;
    Seconds(0.5);
    EXPECT_LT(mine->transform().position().y, mineY - 0.3f);
}

TEST_F(Moves, ReplayedSlowEndsEarlierByItsLag) {
    Equip(WeaponType::TimeLag, 1, WeaponType::TimeLag, 1);
    Ghost* mine = Place(0, true, -5.0f, true);
    Ghost* theirs = Place(0, false, 5.0f, true);
    auto* starter = root->GetComponent<PowerUpStarter>();
    // Both sides start before any step runs, so their end times are measured from the same moment
    // and can be compared exactly.
    starter->CommencePowerUpUsage(true, 0.0f);
    starter->CommencePowerUpUsage(false, 0.2f);
    Steps(2);
    ASSERT_EQ(mine->MovementEffects().size(), 1u);
    ASSERT_EQ(theirs->MovementEffects().size(), 1u);
    int64_t difference =
        mine->MovementEffects()[0].EndTicks() - theirs->MovementEffects()[0].EndTicks();
    // Ticks are 100 ns, so ten million make a second and the 0.2 s of lag makes 2,000,000. The
    // replayed effect ends earlier by just that, which brings both phones to the same end.
    EXPECT_EQ(difference, 2'000'000);
    EXPECT_FLOAT_EQ(mine->MovementEffects()[0].movementMultiplier, 0.4f);
}

TEST_F(Moves, DevolveCountsRoundUpAndTakeAllWhenFewer) {
    // 2.3 rounds up to 3, fewer than the five ghosts placed below, so the limit decides.
    SetStat(WeaponType::DevolveParticle, 1, 2.3f);
    Equip(WeaponType::DevolveParticle, 1);
    for (int lane = 0; lane < 4; ++lane)
        Place(lane, true, -5.0f - lane, true);
    Place(0, true, -2.0f, true);
    root->GetComponent<PowerUpStarter>()->CommencePowerUpUsage(true, 0.0f);
    Steps(2);
    int frozen = 0;
    for (Ghost* g : lanes->GetAllGhosts(true))
        frozen += g->MovementEffects().empty() ? 0 : 1;
    EXPECT_EQ(frozen, 3);
    // Lets the first run end before the board is cleared for the second.
    Seconds(4.0);

    for (Ghost* g : lanes->GetAllGhosts(true))
        g->gameObject().SetActive(false);
    Ghost* a = Place(0, true, -5.0f, true);
    Ghost* b = Place(1, true, -5.0f, true);
    root->GetComponent<PowerUpStarter>()->CommencePowerUpUsage(true, 0.0f);
    Steps(2);
    // Two ghosts for a limit of three: both are taken, and a size of one shows that neither was
    // picked twice to fill the count.
    EXPECT_EQ(a->MovementEffects().size(), 1u);
    EXPECT_EQ(b->MovementEffects().size(), 1u);
}

// The live bubble a ghost carries.
DevolveParticleUnitEffect* BubbleOn(Engine::GameObject* root) {
    for (auto* u : root->GetComponentsInChildren<DevolveParticleUnitEffect>(false))
        if (!u->Burst()) return u;
    return nullptr;
}

TEST_F(Moves, DevolvedGhostIsKnockedBackAtTheBurstOrBurstsAtOnceWhenKilled) {
    Ghost* ghost = Place(0, true, -3.0f, true);
    Seconds(1.0);  // walks away from its entry point
    // A multiplier of 0 for 5 s holds the ghost still for the whole check, so any change in y
    // comes from the knock-back. The unit effect is activated directly here, without the power-up
    // that would normally stop the ghost.
    ghost->AddMovementEffect({Engine::Time::WallClockTicks(), 5.0f, 0.0f});
    ghost->ActivatePowerUpUnitEffect(WeaponType::DevolveParticle, 2.0f);
    DevolveParticleUnitEffect* bubble = BubbleOn(root);
    ASSERT_NE(bubble, nullptr);
    float y = ghost->transform().position().y;
    // The bubble lasts 2 s: whole at 1.5 s, burst by 2.0 s.
    Seconds(1.5);
    EXPECT_FALSE(bubble->Burst());
    Seconds(0.5);
    EXPECT_TRUE(bubble->Burst());
    Seconds(0.3);
    // The push is one unit towards positive y, against the ghost's walk, and is complete within
    // 0.3 s.
    EXPECT_NEAR(ghost->transform().position().y, y + 1.0f, 0.05f);

    Ghost* doomed = Place(1, true, -8.0f, true);
    doomed->ActivatePowerUpUnitEffect(WeaponType::DevolveParticle, 2.0f);
    DevolveParticleUnitEffect* other = BubbleOn(root);
    ASSERT_NE(other, nullptr);
    Steps(3);
    // Killed long before the 2 s are over, so the burst can only come from losing the ghost. The
    // bubble then still has to switch itself off.
    lanes->KillGhostFromLane(doomed);
    Steps(2);
    EXPECT_TRUE(other->Burst());
    Seconds(0.5);
    EXPECT_FALSE(other->gameObject().activeSelf());
}

TEST_F(Moves, FreezeIceCracksAtItsRatioAndShattersAtItsEnd) {
    Ghost* ghost = Place(0, true, -8.0f);
    // The call returns a general unit effect; the cast also proves that the pool gave out the ice
    // type.
    auto* ice = dynamic_cast<QuantumFreezeUnitEffect*>(
        effects->ActivateUnitEffect(WeaponType::QuantumFreeze, {}, 4.0f, *ghost));
    ASSERT_NE(ice, nullptr);
    using Stage = QuantumFreezeUnitEffect::Stage;
    EXPECT_EQ(ice->CurrentStage(), Stage::Frozen);
    // Cracking starts halfway through the 4 s. The checks bracket both changes: 1.9 and 2.1 s
    // around the crack, 3.9 and 4.1 s around the shatter.
    Seconds(1.9);
    EXPECT_EQ(ice->CurrentStage(), Stage::Frozen);
    Seconds(0.2);
    EXPECT_EQ(ice->CurrentStage(), Stage::Cracking);
    Seconds(1.8);
    EXPECT_EQ(ice->CurrentStage(), Stage::Cracking);
    Seconds(0.2);
    EXPECT_EQ(ice->CurrentStage(), Stage::Shattering);
    Seconds(1.0);
    EXPECT_FALSE(ice->gameObject().activeSelf());
}

}  // namespace
}  // namespace PowerUpsTest
