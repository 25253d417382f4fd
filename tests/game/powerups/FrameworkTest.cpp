// The power-up framework: the three ways a charged power-up starts, the lag it carries, the
// opponent's turned effect, and the shared deactivation slots.

#include "tests/game/powerups/PowerUpRig.h"

#include "game/powerups/EffectPools.h"
#include "game/powerups/LaserBeamEffect.h"
#include "game/powerups/PowerUpStarter.h"
#include "game/powerups/QuantumFreezeEffect.h"

namespace PowerUpsTest {
namespace {

// Returns the first effect of the type among active objects, or null when there is none. Tests
// that start a second effect must let the first one finish, or they may get the old one.
template <class T>
T* LiveEffect(Engine::GameObject* root) {
    for (T* e : root->GetComponentsInChildren<T>(false))
        return e;
    return nullptr;
}

using Framework = PowerUpRig;

TEST_F(Framework, InstantPowerUpStartsOnTheFifthKillAtTheShooterWithItsChargeReset) {
    Equip(WeaponType::QuantumFreeze, 1);
    // One kill short of full, so the next shot's kill is the one that completes the charge.
    Kill(KillsNeeded - 1, true);
    EXPECT_EQ(local->PowerUpKillCharge(), KillsNeeded - 1);
    EXPECT_EQ(LiveEffect<QuantumFreezeEffect>(root), nullptr);
    Place(1, true, -12.0f);
    shooting->PlayerShootAtGhostBehaviour(true, 1);
    auto* effect = LiveEffect<QuantumFreezeEffect>(root);
    // The last kill happens when the bullet arrives, some steps after the shot. Polling one step
    // at a time catches the effect soon after it appears and gives up after 40 steps.
    for (int i = 0; i < 40 && !effect; ++i) {
        Steps(1);
        effect = LiveEffect<QuantumFreezeEffect>(root);
    }
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(local->PowerUpKillCharge(), 0);
    EXPECT_EQ(effect->transform().position().y, local->transform().position().y);
    EXPECT_TRUE(effect->IsLocalPlayer);
    EXPECT_FLOAT_EQ(effect->LagOffset, 0.0f);
    EXPECT_EQ(effects->Stats(true).started, 1);
    EXPECT_EQ(effects->SoundCount("Quantum_Freeze"), 1);
}

TEST_F(Framework, AimedPowerUpReplacesTheNextShotAndAimsAtItsTarget) {
    Equip(WeaponType::LaserBeam, 1);
    // A full charge does not start an aimed power-up by itself. It lights the ready object and
    // waits for the next shot.
    Kill(KillsNeeded, true);
    ASSERT_TRUE(local->PowerUpReady());
    EXPECT_TRUE(local->powerUpReadyObject->activeSelf());
    Ghost* target = Place(2, true, -8.0f);
    // Taken before the shot so that the counter can prove the beam went out in place of a bullet.
    int shotsBefore = shooting->Stats(true).shots;
    shooting->PlayerShootAtGhostBehaviour(true, 2);
    auto* beam = LiveEffect<LaserBeamEffect>(root);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(shooting->Stats(true).shots, shotsBefore);  // no bullet
    EXPECT_EQ(local->PowerUpKillCharge(), 0);
    EXPECT_FALSE(local->powerUpReadyObject->activeSelf());
    EXPECT_EQ(beam->TargetTransform, &target->PivotTransform());
    Engine::Vector2 muzzle = local->FiringPivotPos();
    EXPECT_FLOAT_EQ(beam->transform().position().x, muzzle.x);
    EXPECT_FLOAT_EQ(beam->transform().position().y, muzzle.y);
    // The direction is checked after two steps, against the unit vector from the muzzle to the
    // target's pivot.
    Steps(2);
    Engine::Vector3 to = target->PivotTransform().position();
    Engine::Vector2 expected = Engine::Vector2(to.x - muzzle.x, to.y - muzzle.y).normalized();
    EXPECT_NEAR(beam->Direction().x, expected.x, 1e-4);
    EXPECT_NEAR(beam->Direction().y, expected.y, 1e-4);
    Seconds(1.0);
    EXPECT_FALSE(target->gameObject().activeSelf());
}

TEST_F(Framework, OpponentEffectIsTurnedAndCarriesTheReplayedShotsLag) {
    Equip(WeaponType::Default, 1, WeaponType::LaserBeam, 1);
    Kill(KillsNeeded, false);
    ASSERT_TRUE(opponent->PowerUpReady());
    Place(1, false, 8.0f);
    // The last argument is the lag of a replayed shot, in seconds. It must reach the effect
    // unchanged, as LagOffset.
    shooting->PlayerShootAtGhostBehaviour(false, 1, 0.3f);
    auto* beam = LiveEffect<LaserBeamEffect>(root);
    ASSERT_NE(beam, nullptr);
    EXPECT_FALSE(beam->IsLocalPlayer);
    EXPECT_FLOAT_EQ(beam->LagOffset, 0.3f);
    ASSERT_NE(beam->rotationalPivot, nullptr);
    EXPECT_FLOAT_EQ(beam->rotationalPivot->localRotationZ(), 180.0f);
    // Lets the opponent's beam finish, so that the next lookup finds the local one.
    Seconds(4.0);

    Equip(WeaponType::LaserBeam, 1);
    Kill(KillsNeeded, true);
    Place(1, true, -8.0f);
    shooting->PlayerShootAtGhostBehaviour(true, 1);
    beam = LiveEffect<LaserBeamEffect>(root);
    ASSERT_NE(beam, nullptr);
    // The turn has to be set for each start. If the same effect object is used again, a 180 left
    // over from the opponent would point the local beam the wrong way.
    EXPECT_FLOAT_EQ(beam->rotationalPivot->localRotationZ(), 0.0f);
}

TEST_F(Framework, BulletPowerUpFiresItsBulletAndStartsWhereItHits) {
    Equip(WeaponType::EctoBlast, 1);
    Kill(KillsNeeded, true);
    ASSERT_TRUE(local->PowerUpReady());
    Ghost* target = Place(0, true, -10.0f);
    Ghost* neighbour = Place(1, true, -10.0f, false, -0.5f);  // 1.5 from the target
    shooting->PlayerShootAtGhostBehaviour(true, 0);
    // The charge is spent when the shot is fired, but the effect is counted as started only where
    // the bullet hits.
    EXPECT_EQ(local->PowerUpKillCharge(), 0);
    EXPECT_EQ(effects->Stats(true).started, 0);  // in flight
    // Enough steps for the bullet to arrive and the blast to act around the hit.
    Steps(40);
    EXPECT_FALSE(target->gameObject().activeSelf());
    EXPECT_FALSE(neighbour->gameObject().activeSelf());
    EXPECT_EQ(effects->Stats(true).started, 1);
    EXPECT_EQ(effects->Stats(true).ghostsRemoved, 1);  // the target was the bullet's kill
}

TEST_F(Framework, FirstEndingCountdownCallsAndClearsTheSharedSlots) {
    int deactivations = 0, randomizers = 0;
    // The two sides count down separately, 1 s and 2 s, but share a single pair of callback slots.
    shooting->OnPowerUpActivated(true, 1.0f);
    shooting->OnPowerUpActivated(false, 2.0f);
    shooting->SetOnPowerUpDeactive([&] { ++deactivations; });
    shooting->SetOnRandomizerDeactiveAction([&] { ++randomizers; });
    EXPECT_TRUE(shooting->IsPowerUpActive(true));
    EXPECT_TRUE(shooting->IsPowerUpActive(false));
    // At 1.1 s only the local countdown has run out. It calls the deactivation slot and empties
    // both slots, though the opponent's power-up is still active.
    Seconds(1.1);
    EXPECT_FALSE(shooting->IsPowerUpActive(true));
    EXPECT_TRUE(shooting->IsPowerUpActive(false));
    EXPECT_EQ(deactivations, 1);
    EXPECT_FALSE(shooting->OnPowerUpDeactivate);
    EXPECT_FALSE(shooting->OnRandomizerDeactivateAction);
    // The opponent's countdown ends at 2 s and finds the slots empty, so the count stays at one.
    Seconds(1.1);
    EXPECT_FALSE(shooting->IsPowerUpActive(false));
    EXPECT_EQ(deactivations, 1);
    // The randomizer action was cleared without being called, so clearing a slot does not imply
    // running it.
    EXPECT_EQ(randomizers, 0);
}

TEST_F(Framework, ActivationSoundsFollowTheTable) {
    EXPECT_STREQ(PowerUpStarter::ActivationSound(WeaponType::PhotonWave), "Photon_Wave");
    // No activation sound is reported as a null pointer, not as an empty name, so callers have to
    // check it. SoundFor is a separate lookup and does return a name for the same weapon.
    EXPECT_EQ(PowerUpStarter::ActivationSound(WeaponType::DualShot), nullptr);
    EXPECT_STREQ(TemporaryEffect::SoundFor(WeaponType::DualShot), "Default_Gun");
}

TEST_F(Framework, PoolsAreCollectedFirstOfATypeWins) {
    // A second pool for a weapon that already has one, added under the same parent after the
    // first. Its objects are named "Other" so that they can be told apart.
    auto* extra = Engine::GameObject::Create("SecondFreezePool", effects->mainPoolTransform);
    auto* pool = extra->AddComponent<WeaponPowerUpEffectPool>(
        Engine::Prefab([](Engine::GameObject* p) {
            auto* o = Engine::GameObject::Create("Other", p);
            o->AddComponent<QuantumFreezeEffect>();
            return o;
        }),
        0);
    pool->weaponType = WeaponType::QuantumFreeze;
    // Collecting again with both pools present must keep the earlier one.
    effects->CollectPools();
    WeaponPowerUpEffect* e = effects->GetPowerUpActivationEffectObject(WeaponType::QuantumFreeze);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->gameObject().name(), "Other");
    // Activation effects and unit effects are looked up separately, and a weapon may lack either:
    // Default has no activation effect, EctoBlast no unit effect.
    EXPECT_FALSE(effects->HasPowerUpActivationEffect(WeaponType::Default));
    EXPECT_TRUE(effects->HasUnitEffect(WeaponType::TimeLag));
    EXPECT_FALSE(effects->HasUnitEffect(WeaponType::EctoBlast));
}

}  // namespace
}  // namespace PowerUpsTest
