/*
 * Exercises a shot from the drawn pattern to the landed bullet, on both phones. A drawn pattern
 * picks a lane, targets a ghost there, fires a bullet, sends the lane to the other phone and
 * rerolls the pattern; the hit is counted some frames later. The receiving side mirrors the lane
 * and speeds its bullet up to make good the message's lag. Misses, vanished ghosts, lanes off the
 * board and a finished match are checked to leave the right counts. The last tests call the
 * bullet's and the shooter's calculations directly, without the match.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/game/match/shooting/ShootingRig.h"

namespace ShootingTest {

TEST_F(ShootingRig, DrawnPatternFiresAtItsLaneTellsTheOtherPhoneAndRerollsIt) {
    Ghost* a = Place(0, true, -10.0f);
    Ghost* b = Place(2, true, -8.0f);
    const std::string pattern = lanes->GetPatternStringFromLane(0);
    // The pattern must belong to lane 0 alone, or the draw could also concern the lane of the
    // second ghost.
    ASSERT_EQ(lanes->GetLanesWithPattern(pattern), (std::vector<int>{0}));
    std::vector<int> notified;
    shooting->OnShootGhost.Add([&](bool isLocal, int lane) {
        EXPECT_TRUE(isLocal);
        notified.push_back(lane);
    });

    shooting->OnTargetLanePatternDrawn(pattern);
    EXPECT_TRUE(a->Targeted);
    EXPECT_FALSE(b->Targeted);
    ASSERT_EQ(SentShots(), 1);
    const auto& sent = links->LocalSender().SentMessages().back();
    EXPECT_EQ(sent.target, MessageTarget::Others);
    // The message carries the lane as the shooter numbers it; the mirroring is left to the
    // receiver.
    EXPECT_EQ(std::get<int32_t>(sent.message.args[0]), 0);
    EXPECT_EQ(notified, (std::vector<int>{0}));
    EXPECT_NE(lanes->GetPatternStringFromLane(0), pattern);  // drew anew

    Steps(40);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(shooting->Stats(true).kills, 1);
    EXPECT_EQ(links->localCombo->CurrentComboCounter(), 1);
    EXPECT_EQ(local->LastFireAnimation(), "LeftFire");
}

TEST_F(ShootingRig, DrawnPatternIsIgnoredOnceTheMatchIsOver) {
    Ghost* a = Place(1, true, -10.0f);
    scene->SetGameOngoing(false);
    shooting->OnTargetLanePatternDrawn(lanes->GetPatternStringFromLane(1));
    EXPECT_FALSE(a->Targeted);
    EXPECT_EQ(SentShots(), 0);
}

TEST_F(ShootingRig, MissOrPatternWithoutGhostCancelsTheComboAndSendsNothing) {
    for (bool emptyMiss : {true, false}) {
        SCOPED_TRACE(emptyMiss);
        Ghost* ghost = Place(1, true, -10.0f);
        shooting->OnTargetLanePatternDrawn(lanes->GetPatternStringFromLane(1));
        Steps(40);
        // Each round first lands a hit so that a combo is running; without it the cancel below
        // would have nothing to end.
        ASSERT_EQ(links->localCombo->CurrentComboCounter(), 1);
        ASSERT_FALSE(ghost->gameObject().activeSelf());
        // The hit's own message is dropped, so the zero below counts the miss alone.
        links->LocalSender().ClearSent();

        // The empty miss, or the pattern of a lane without a ghost.
        shooting->OnTargetLanePatternDrawn(emptyMiss ? "" : lanes->GetPatternStringFromLane(3));
        EXPECT_EQ(SentShots(), 0);
        EXPECT_EQ(links->localCombo->CurrentComboDeductValue(), 0.0f);
        Steps(2);
        EXPECT_FALSE(links->localCombo->IsComboRunning());
    }
    // The counter runs on over both rounds, one miss from each.
    EXPECT_EQ(shooting->Stats(true).misses, 2);
}

TEST_F(ShootingRig, TwoQuickDrawsAtALaneOfTwoGhostsFireOneBulletAtEach) {
    Ghost* near = Place(1, true, -12.0f);
    Ghost* far = Place(1, true, -6.0f);
    // With rerolling off the same string stays valid for all three draws, and the action set below
    // counts the shots that kept the pattern.
    shooting->DisableLanePatternRandomization = true;
    const std::string pattern = lanes->GetPatternStringFromLane(1);
    int keptPattern = 0;
    shooting->OnRandomizerDeactivateAction = [&] { ++keptPattern; };

    shooting->OnTargetLanePatternDrawn(pattern);
    EXPECT_TRUE(near->Targeted);
    EXPECT_FALSE(far->Targeted);
    // The ghost at -12 is already targeted, so the second draw passes it over and takes the one at
    // -6, though no bullet has landed yet.
    shooting->OnTargetLanePatternDrawn(pattern);
    EXPECT_TRUE(far->Targeted);
    EXPECT_EQ(shooting->Stats(true).shots, 2);
    EXPECT_EQ(keptPattern, 2);
    // A third draw finds no untargeted ghost: a miss.
    shooting->OnTargetLanePatternDrawn(pattern);
    EXPECT_EQ(shooting->Stats(true).shots, 2);
    EXPECT_EQ(SentShots(), 2);
    Steps(50);
    EXPECT_EQ(shooting->Stats(true).kills, 2);
}

TEST_F(ShootingRig, ReplayedShotIsMirroredAndFliesFasterByItsLag) {
    Ghost* target = Place(3, false, 10.0f);  // the sender's lane 0 seen from here
    MessageInfo info;
    info.hasSender = true;
    info.senderIsLocal = false;

    struct Case {
        double lag;
        bool clampedToMinimumTime;
    };
    for (Case c : {Case{0.1, false}, Case{5.0, true}}) {
        SCOPED_TRACE(c.lag);
        // The same ghost serves both rounds, and a ghost still marked as targeted would be passed
        // over.
        target->Targeted = false;
        // The stamp is in whole milliseconds of server time: a lag of 0.1 s puts it 100 ms before
        // now.
        info.serverTimestamp = static_cast<int32_t>(std::llround((clock.Time() - c.lag) * 1000.0));
        shooting->OpponentAttackGhostRPC(0, info);
        ASSERT_TRUE(target->Targeted);
        Bullet* bullet = nullptr;
        for (Bullet* b : root->GetComponentsInChildren<Bullet>())
            if (b->IsFlying()) bullet = b;
        ASSERT_NE(bullet, nullptr);
        Engine::Vector3 muzzle(opponent->FiringPivotPos().x, opponent->FiringPivotPos().y, 0.0f);
        float d = Engine::Vector3::Distance(muzzle, target->PivotTransform().position());
        // The lag is worked out again from the stamp, since rounding to milliseconds may have
        // shifted it slightly.
        float lag = static_cast<float>(clock.Time() - info.SentTimeSeconds());
        // The bullet must cover the distance in the flight time left after the lag. At speed 10,
        // 20 units take 2 s; 0.5 s late leaves 1.5 s and a speed of about 13.3. A lag of 5 s uses
        // up the flight, so the 0.05 s floor applies.
        float expected = c.clampedToMinimumTime ? d / 0.05f : d / (d / bullet->speed - lag);
        EXPECT_NEAR(bullet->CurrentSpeed(), expected, expected * 0.02f);
        // Switched off, this bullet is no longer flying when the next round searches for its own.
        bullet->gameObject().SetActive(false);
    }
    // The shooter's own copy of its message is not replayed.
    target->Targeted = false;
    info.senderIsLocal = true;
    shooting->OpponentAttackGhostRPC(0, info);
    EXPECT_FALSE(target->Targeted);
}

TEST_F(ShootingRig, ReplayedShotOffTheBoardOrAfterTheEndChangesNothing) {
    Ghost* target = Place(0, false, 10.0f);
    MessageInfo info;
    info.hasSender = true;
    info.serverTimestamp = clock.ServerTimestamp();
    Engine::LogCapture log;
    shooting->OpponentAttackGhostRPC(7, info);
    shooting->OpponentAttackGhostRPC(-1, info);
    EXPECT_FALSE(target->Targeted);
    // Lanes run from 0 to 3, so 7 and -1 are both refused, with one log line each.
    EXPECT_EQ(log.Count("is not on the board"), 2);
    scene->SetGameOngoing(false);
    // Lane 3 mirrors to lane 0, where the target stands, so this shot would hit if the match were
    // still on.
    shooting->OpponentAttackGhostRPC(3, info);
    EXPECT_FALSE(target->Targeted);
}

TEST_F(ShootingRig, GhostGoneWhileTheBulletFliesFailsTheKillAndCancelsTheCombo) {
    Ghost* first = Place(0, true, -10.0f);
    shooting->PlayerShootAtGhostBehaviour(true, 0);
    Steps(40);
    ASSERT_FALSE(first->gameObject().activeSelf());
    // A running combo is needed here, or the final check would pass without anything having been
    // cancelled.
    ASSERT_TRUE(links->localCombo->IsComboRunning());

    Ghost* second = Place(2, true, -4.0f);
    shooting->PlayerShootAtGhostBehaviour(true, 2);
    // No frame has run since the shot, so the bullet is still on its way when its ghost goes.
    lanes->KillGhostFromLane(second);  // gone another way, mid-flight
    Steps(60);
    EXPECT_EQ(shooting->Stats(true).failedKills, 1);
    EXPECT_EQ(shooting->Stats(true).kills, 1);
    EXPECT_FALSE(links->localCombo->IsComboRunning());
}

TEST_F(ShootingRig, MissingBulletPoolIsReportedAndFiresNothing) {
    Engine::LogCapture log;
    // The rig pools ordinary bullets, so another type gives null and an error rather than an
    // ordinary bullet in its place.
    EXPECT_EQ(shooting->GetBullet(WeaponType::EctoBlast), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Bullet for EctoBlast not found"));
    EXPECT_NE(shooting->GetBullet(WeaponType::Default), nullptr);
}

TEST(BulletTest, AdjustedSpeedMakesUpForTheDelay) {
    Bullet bullet;
    bullet.speed = 10.0f;
    Engine::Vector3 from{0, 0, 0}, to{0, 20, 0};
    EXPECT_FLOAT_EQ(bullet.GetAdjustedSpeed(from, to, 0.0f), 10.0f);
    // A negative lag, a stamp ahead of the local clock, counts as none and does not slow the
    // bullet.
    EXPECT_FLOAT_EQ(bullet.GetAdjustedSpeed(from, to, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(bullet.GetAdjustedSpeed(from, to, 1.0f), 20.0f);   // 2 s of flight, 1 late
    EXPECT_FLOAT_EQ(bullet.GetAdjustedSpeed(from, to, 2.0f), 400.0f);  // none left: 0.05 s
    EXPECT_FLOAT_EQ(bullet.GetAdjustedSpeed(from, to, 9.0f), 400.0f);
}

TEST(BulletTest, FacingAndShotSounds) {
    // The angle is 360 minus the clockwise turn from straight up: up gives 360 rather than 0, and
    // up-right, a turn of 45, gives 315.
    EXPECT_FLOAT_EQ(Bullet::FacingRotation({0, 1}), 360.0f);
    EXPECT_FLOAT_EQ(Bullet::FacingRotation({0, -1}), 180.0f);
    EXPECT_NEAR(Bullet::FacingRotation(Engine::Vector2(1, 1).normalized()), 315.0f, 1e-3f);
    EXPECT_STREQ(Bullet::ShotSfx(WeaponType::Default), "Default_Gun");
    EXPECT_STREQ(Bullet::ShotSfx(WeaponType::DualShot), "Default_Gun");
    EXPECT_STREQ(Bullet::ShotSfx(WeaponType::PhotonWave), "Photon_Wave");
}

TEST(PlayerCharacterTest, FireAnimationFollowsTheLane) {
    EXPECT_STREQ(PlayerCharacter::FireAnimationFor(0, 4), "LeftFire");
    // Just the two outermost lanes turn the shooter to a side; with four lanes, 1 and 2 share the
    // middle animation.
    EXPECT_STREQ(PlayerCharacter::FireAnimationFor(1, 4), "MidFire");
    EXPECT_STREQ(PlayerCharacter::FireAnimationFor(2, 4), "MidFire");
    EXPECT_STREQ(PlayerCharacter::FireAnimationFor(3, 4), "RightFire");
}

}  // namespace ShootingTest
