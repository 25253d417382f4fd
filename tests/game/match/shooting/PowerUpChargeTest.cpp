/*
 * Drives kills through the shooting code and checks how they charge a power-up, when it starts and
 * what an active one blocks. A kill is a ghost placed on a lane and shot at; frames must then run
 * for the bullet to land before the kill counts. Aimed weapons wait for the next shot, while
 * instant ones start on the kill that completes the charge.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/match/shooting/ShootingRig.h"

namespace ShootingTest {

TEST_F(ShootingRig, DefaultWeaponNeverCharges) {
    local->SetupPlayerData(WeaponType::Default, 1, true);
    for (int i = 0; i < 200; ++i)
        local->IncrementPowerUpKillCount();
    EXPECT_FALSE(local->PowerUpReady());
}

TEST_F(ShootingRig, AimedWeaponShowsItsGlowAndItsNextShotIsThePowerUp) {
    local->SetupPlayerData(WeaponType::LaserBeam, 2, true);
    EXPECT_EQ(local->PowerUpKillActivationNum(), 3);
    // Forty frames of 0.02 s give each bullet 0.8 s to land, so every kill is counted before the
    // next shot.
    for (int i = 0; i < 3; ++i) {
        KillOnLane(i, true);
        Steps(40);
    }
    EXPECT_TRUE(local->PowerUpReady());
    EXPECT_TRUE(local->powerUpReadyObject->activeSelf());
    // Without the power-up framework the charged shot still fires, and the charge resets.
    Engine::LogCapture log;
    KillOnLane(3, true);
    // No frame has run since the shot, so the power-up starts and the charge resets on firing, not
    // on landing.
    EXPECT_TRUE(log.Contains("Commence power up usage"));
    EXPECT_FALSE(local->PowerUpReady());
    EXPECT_FALSE(local->powerUpReadyObject->activeSelf());
}

TEST_F(ShootingRig, InstantWeaponStartsOnTheLastChargingKill) {
    opponent->SetupPlayerData(WeaponType::QuantumFreeze, 1, false);
    // Just the instant form counts and clears the charge. The other three do nothing, so choosing
    // one of them would leave the count at 0.
    struct Recorder final : IPowerUpUsage {
        int instant = 0;
        PlayerCharacter* shooter = nullptr;
        void CommencePowerUpUsage(bool, float lag) override {
            ++instant;
            EXPECT_EQ(lag, 0.0f);
            shooter->ResetPowerUpKillCount();
        }
        void CommencePowerUpUsageDirectional(bool, Engine::Transform*, float) override {}
        void CommencePowerUpUsageBulletBased(bool, Ghost*, float) override {}
        void CommencePowerUpUsageInPlace(bool, Engine::Vector2) override {}
    } recorder;
    recorder.shooter = opponent;
    shooting->powerUpUsage = &recorder;
    for (int i = 0; i < 3; ++i) {
        KillOnLane(i, false);
        Steps(40);
    }
    EXPECT_EQ(recorder.instant, 1);
    EXPECT_EQ(opponent->PowerUpKillCharge(), 0);
    EXPECT_FALSE(opponent->powerUpReadyObject->activeSelf());
    // The recorder lives on this test's stack while the shooting object lives on into the
    // fixture's teardown, so the pointer must go first.
    shooting->powerUpUsage = nullptr;
}

TEST_F(ShootingRig, KillsDuringAnActivePowerUpNeitherFeedTheComboNorCharge) {
    local->SetupPlayerData(WeaponType::QuantumFreeze, 1, true);
    shooting->OnPowerUpActivated(true, 2.0f);
    ASSERT_TRUE(shooting->IsPowerUpActive(true));
    EXPECT_TRUE(shooting->IsPowerUpActive(WeaponType::QuantumFreeze, true));
    EXPECT_FALSE(shooting->IsPowerUpActive(false));
    KillOnLane(0, true);
    // 0.8 s of the 2 s have passed here, so the kill lands while the power-up still runs; the next
    // 100 frames add 2 s and carry it past its end.
    Steps(40);
    EXPECT_EQ(shooting->Stats(true).kills, 1);
    EXPECT_EQ(links->localCombo->CurrentComboCounter(), 0);
    EXPECT_EQ(local->PowerUpKillCharge(), 0);

    int deactivated = 0;
    shooting->SetOnPowerUpDeactive([&] { ++deactivated; });
    Steps(100);
    EXPECT_FALSE(shooting->IsPowerUpActive(true));
    EXPECT_EQ(deactivated, 1);
    // The callback is dropped once it has been called, so a later power-up needs it set again.
    EXPECT_FALSE(shooting->OnPowerUpDeactivate);
    KillOnLane(1, true);
    Steps(40);
    EXPECT_EQ(links->localCombo->CurrentComboCounter(), 1);
    EXPECT_EQ(local->PowerUpKillCharge(), 1);
}

TEST_F(ShootingRig, TwoLastingPowerUpsShareOneDeactivationCallback) {
    int calls = 0;
    shooting->SetOnPowerUpDeactive([&] { ++calls; });
    shooting->OnPowerUpActivated(true, 0.5f);
    shooting->OnPowerUpActivated(false, 1.0f);
    // 80 frames make 1.6 s, past both the 0.5 s and the 1 s power-up. The one callback is used up
    // by the first to end.
    Steps(80);
    EXPECT_FALSE(shooting->IsPowerUpActive(true));
    EXPECT_FALSE(shooting->IsPowerUpActive(false));
    EXPECT_EQ(calls, 1);
}

}  // namespace ShootingTest
