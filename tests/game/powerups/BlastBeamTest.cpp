// Blast, beam, radiation and wave: which ghosts they remove and how many.

#include "tests/game/powerups/PowerUpRig.h"

#include "game/powerups/EctoBlastEffect.h"
#include "game/powerups/EctoRadiationBullet.h"
#include "game/powerups/LaserBeamEffect.h"
#include "game/powerups/PhotonWaveEffect.h"
#include "game/powerups/PowerUpStarter.h"

namespace PowerUpsTest {
namespace {

using Removal = PowerUpRig;

// Calling the starter directly skips charging by kills, so these tests choose the moment and place
// of each effect. The result is used unchecked, so the root must carry a PowerUpStarter.
PowerUpStarter* Starter(Engine::GameObject* root) {
    return root->GetComponent<PowerUpStarter>();
}

TEST_F(Removal, BlastPictureGrowsByLevel) {
    // Growth is linear in the level: 1.0 + 0.2 * (level - 1). Level 3 therefore gives 1.4, where
    // compounding by 1.2 would give 1.44 and fail.
    EXPECT_FLOAT_EQ(EctoBlastEffect::PictureScale(1.0f, 1.2f, 1), 1.0f);
    EXPECT_FLOAT_EQ(EctoBlastEffect::PictureScale(1.0f, 1.2f, 2), 1.2f);
    EXPECT_NEAR(EctoBlastEffect::PictureScale(1.0f, 1.2f, 3), 1.4f, 1e-6);
}

TEST_F(Removal, BlastKillsOnlyTheActivatingSidesGhostsInItsRadius) {
    // With a radius of 2 at level 3, the ghost in lane 3 is out of reach, and the opponent's ghost
    // is spared only because of its side.
    SetStat(WeaponType::EctoBlast, 3, 2.0f);
    Equip(WeaponType::EctoBlast, 3, WeaponType::EctoBlast, 3);
    Ghost* near = Place(1, true, -5.0f);
    Ghost* far = Place(3, true, -5.0f);         // 4 units away
    Ghost* otherSide = Place(1, false, -4.5f);  // inside the radius, wrong side
    Starter(root)->CommencePowerUpUsageInPlace(true, {-1.0f, -5.0f});
    Steps(2);
    EXPECT_FALSE(near->gameObject().activeSelf());
    EXPECT_TRUE(far->gameObject().activeSelf());
    EXPECT_TRUE(otherSide->gameObject().activeSelf());
    EXPECT_EQ(effects->Stats(true).ghostsRemoved, 1);
    EXPECT_EQ(effects->SoundCount("Ecto_Blast"), 1);
    auto* blast = root->GetComponentInChildren<EctoBlastEffect>();
    ASSERT_NE(blast, nullptr);
    // The live picture must use the equipped level 3, the same 1.4 that PictureScale gives above.
    EXPECT_NEAR(blast->blastPicture->localScale().x, 1.4f, 1e-5);
}

TEST_F(Removal, BlastWithoutGhostsPlaysNoSound) {
    Equip(WeaponType::EctoBlast, 1);
    Starter(root)->CommencePowerUpUsageInPlace(true, {0.0f, -5.0f});
    Steps(2);
    // The sound goes with removing a ghost, not with starting the blast, so an empty board stays
    // silent.
    EXPECT_EQ(effects->SoundCount("Ecto_Blast"), 0);
}

TEST_F(Removal, BeamStaysTheLevelOneTimeAtAnyLevel) {
    // The two levels get very different times, so reading the equipped level's stat instead of
    // level 1's would show up as 9 s.
    SetStat(WeaponType::LaserBeam, 1, 1.5f);
    SetStat(WeaponType::LaserBeam, 5, 9.0f);
    Equip(WeaponType::LaserBeam, 5);
    Ghost* target = Place(0, true, -10.0f);
    Starter(root)->CommencePowerUpUsageDirectional(true, &target->PivotTransform(), 0.0f);
    auto* beam = root->GetComponentInChildren<LaserBeamEffect>();
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(beam->StayDuration(), 1.5f);
    // Grow 0.8 / 1.5, stay 1.5, shrink 1 / 1.5: about 2.7 s in all.
    Seconds(2.5);
    // At 2.5 s the beam has grown (0.53 s) and stayed (until 2.03 s) and is shrinking, which still
    // counts as firing. By 2.9 s it is past its 2.7 s total.
    EXPECT_TRUE(beam->Firing());
    Seconds(0.4);
    EXPECT_FALSE(beam->Firing());
    Seconds(0.5);
    EXPECT_FALSE(beam->gameObject().activeSelf());
}

TEST_F(Removal, GhostWalkingIntoTheBeamDiesAtTheNextStep) {
    Equip(WeaponType::LaserBeam, 1);
    Ghost* target = Place(1, true, -10.0f);
    Starter(root)->CommencePowerUpUsageDirectional(true, &target->PivotTransform(), 0.0f);
    Seconds(0.8);  // full width, staying
    auto* beam = root->GetComponentInChildren<LaserBeamEffect>();
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(beam->Width(), 1.0f);
    EXPECT_FALSE(target->gameObject().activeSelf());
    // A ghost far off the beam's line, then moved onto it.
    Ghost* walker = Place(3, true, -10.0f);
    Steps(3);
    EXPECT_TRUE(walker->gameObject().activeSelf());
    // A point five units along the beam from its origin, lowered by half a unit.
    Engine::Vector3 onLine(beam->transform().position().x + beam->Direction().x * 5.0f,
                           beam->transform().position().y + beam->Direction().y * 5.0f - 0.5f,
                           0.0f);
    walker->transform().SetPosition(onLine);
    Steps(2);
    EXPECT_FALSE(walker->gameObject().activeSelf());
    // Put on the very spot where the walker died, so only its side can explain why it survives.
    Ghost* otherSide = Place(1, false, 0.0f);
    otherSide->transform().SetPosition(onLine);
    Steps(3);
    EXPECT_TRUE(otherSide->gameObject().activeSelf());
}

TEST_F(Removal, RadiationRoundsDownAndHomesOnTheNearest) {
    // 3.9 must give three bolts, not four. From y = -22 the ghosts are 4, 6, 14 and 5 units up, so
    // lane 2 is the one left out.
    SetStat(WeaponType::EctoRadiation, 1, 3.9f);
    Equip(WeaponType::EctoRadiation, 1);
    Ghost* ghosts[4] = {Place(0, true, -18.0f), Place(1, true, -16.0f), Place(2, true, -8.0f),
                        Place(3, true, -17.0f)};
    Starter(root)->CommencePowerUpUsage(true, 0.0f);
    Steps(2);
    // Adds one for each bolt in flight; a bullet component that is not flying adds nothing.
    int bolts = 0;
    for (auto* b : root->GetComponentsInChildren<EctoRadiationBullet>(false))
        bolts += b->IsFlying();
    EXPECT_EQ(bolts, 3);
    EXPECT_FALSE(ghosts[2]->Targeted);  // the farthest from the shooter at y = -22
    Seconds(2.0);
    EXPECT_FALSE(ghosts[0]->gameObject().activeSelf());
    EXPECT_FALSE(ghosts[1]->gameObject().activeSelf());
    EXPECT_FALSE(ghosts[3]->gameObject().activeSelf());
    EXPECT_TRUE(ghosts[2]->gameObject().activeSelf());
    EXPECT_EQ(effects->Stats(true).ghostsRemoved, 3);
    // Radiation kills count as the shooter's kills as well as the effect's removals, so both
    // tallies must reach three.
    EXPECT_EQ(shooting->Stats(true).kills, 3);

    // With the survivor gone, exactly two targets remain for a limit of three. A bolt flies only
    // for a ghost it can home on, so two are expected.
    ghosts[2]->gameObject().SetActive(false);
    Place(0, true, -10.0f);
    Place(1, true, -10.0f);
    Starter(root)->CommencePowerUpUsage(true, 0.0f);
    Steps(2);
    bolts = 0;
    for (auto* b : root->GetComponentsInChildren<EctoRadiationBullet>(false))
        bolts += b->IsFlying();
    EXPECT_EQ(bolts, 2);
}

TEST_F(Removal, WaveRemovesAPercentageRoundedUp) {
    // 25% of 6 is 1.5, which rounds up to 2, and 25% of 1 still takes one ghost. 30% of 10 is
    // exactly 3, so floating-point error must not push it to 4.
    EXPECT_EQ(PhotonWaveEffect::GhostCap(25.0f, 6), 2);
    EXPECT_EQ(PhotonWaveEffect::GhostCap(25.0f, 1), 1);
    EXPECT_EQ(PhotonWaveEffect::GhostCap(30.0f, 10), 3);
    SetStat(WeaponType::PhotonWave, 1, 25.0f);
    Equip(WeaponType::PhotonWave, 1);
    for (int i = 0; i < 6; ++i)
        Place(i % 4, true, -6.0f - static_cast<float>(i));
    Place(0, false, 6.0f);
    Starter(root)->CommencePowerUpUsage(true, 0.0f);
    Steps(2);
    // Two of six are removed. The opponent's ghost neither enters the percentage nor disappears.
    EXPECT_EQ(Ghosts(true), 4);
    EXPECT_EQ(Ghosts(false), 1);
    EXPECT_EQ(effects->Stats(true).ghostsRemoved, 2);
}

}  // namespace
}  // namespace PowerUpsTest
