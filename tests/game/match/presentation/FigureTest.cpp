/*
 * Checks the pictures that stand for the two shooters: which pose a figure shows while firing and
 * aiming, and which sprites it gets for a character and weapon. Poses are driven through the
 * character's animator, which belongs to the attached figure, so playing a shot on the character
 * changes what the figure shows. Sprites come from the character and weapon tables through
 * PlayersAvatarPresenter, called directly or left to dress the figures itself after the players
 * are set up. The fixture builds both shooters and their figures and runs one frame before each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/presentation/LocalPlayerFigure.h"
#include "game/match/presentation/OpponentPlayerFigure.h"
#include "game/match/presentation/PlayerFigureBuilder.h"
#include "game/match/presentation/PlayersAvatarPresenter.h"
#include "game/match/scriptable/CharactersDataScriptable.h"
#include "game/match/scriptable/WeaponDataScriptable.h"
#include "game/match/shooting/PlayerCharacter.h"

using namespace Corvane;
using namespace Corvane::Gameplay;
using Core::CharacterType;
using Core::HandPostureType;
using Core::WeaponType;

namespace {

// Step for all simulated time here, so a pose change is seen to within 1/60 s.
constexpr double Frame = 1.0 / 60.0;

// Loaded on first use and kept until the process ends, so the presenter can be given a pointer to
// it. The optional is dereferenced unchecked, and the fixture therefore asserts first that the
// table loads.
const Scriptable::CharactersDataScriptable& Characters() {
    static const auto table = Scriptable::CharactersDataScriptable::LoadDefault();
    return *table;
}
const Scriptable::WeaponDataScriptable& Weapons() {
    static const auto table = Scriptable::WeaponDataScriptable::LoadDefault();
    return *table;
}

// Walks the enum by number from 0 to Teddy. It relies on values without gaps and on Teddy being
// the last, so a character added after Teddy would be left out of the tests until this bound is
// moved.
std::vector<CharacterType> AllCharacters() {
    std::vector<CharacterType> all;
    for (int i = 0; i <= static_cast<int>(CharacterType::Teddy); ++i)
        all.push_back(static_cast<CharacterType>(i));
    return all;
}
// Has the same condition as AllCharacters, with DualShot as the last value.
std::vector<WeaponType> AllWeapons() {
    std::vector<WeaponType> all;
    for (int i = 0; i <= static_cast<int>(WeaponType::DualShot); ++i)
        all.push_back(static_cast<WeaponType>(i));
    return all;
}

class FigureTest : public ::testing::Test {
  protected:
    // The tables are checked before anything dereferences them. The figures are attached only once
    // their characters exist, and the frame at the end lets the new components start before a test
    // reads a pose.
    void SetUp() override {
        ASSERT_TRUE(Scriptable::CharactersDataScriptable::LoadDefault().has_value());
        ASSERT_TRUE(Scriptable::WeaponDataScriptable::LoadDefault().has_value());
        auto* localObject = Engine::GameObject::Create("LocalPlayer");
        localCharacter = localObject->AddComponent<LocalPlayerCharacter>();
        auto* opponentObject = Engine::GameObject::Create("OpponentPlayer");
        opponentCharacter = opponentObject->AddComponent<OpponentPlayerCharacter>();
        local = PlayerFigureBuilder::AttachLocal(*localCharacter);
        opponent = PlayerFigureBuilder::AttachOpponent(*opponentCharacter);
        rt.RunFrame(Frame);
    }

    // Fires toward a lane the way a shooter does: its firing animation at 1 / duration.
    void Fire(PlayerCharacter& character, int lane) {
        character.characterAnimator->Play(PlayerCharacter::FireAnimationFor(lane, 4));
        // The speed fits a clip of unit length to the shot: a duration of 0.5 s gives speed 2, so
        // the clip is over after half a second. A duration of 0 must not get here, as it is the
        // divisor.
        character.characterAnimator->SetSpeed(1.0f / character.fireAnimationDuration);
    }
    void RunFor(double seconds) { rt.Simulate(seconds, Frame); }

    Engine::Runtime rt;
    // Starts capturing before SetUp runs, so warnings given while the figures are built are
    // recorded as well.
    Engine::LogCapture log;
    LocalPlayerCharacter* localCharacter = nullptr;
    OpponentPlayerCharacter* opponentCharacter = nullptr;
    LocalPlayerFigure* local = nullptr;
    OpponentPlayerFigure* opponent = nullptr;
};

TEST_F(FigureTest, BothFiguresStartAimingAtTheMiddleAndBecomeTheShootersAnimators) {
    EXPECT_EQ(local->ShownPose(), "MidAim");
    EXPECT_EQ(opponent->ShownPose(), "MidAim");
    // Compares pointers: the character must hold the very animator that sits on the figure's
    // object, or shots would play on something nobody sees.
    EXPECT_EQ(localCharacter->characterAnimator,
              local->gameObject().GetComponent<Engine::Animator>());
    EXPECT_EQ(opponentCharacter->characterAnimator,
              opponent->gameObject().GetComponent<Engine::Animator>());
}

// Expected poses for a shot at one lane. Four lanes share three directions, so lanes 1 and 2 both
// use the middle.
struct PoseCase {
    int lane;
    const char* fire;
    const char* aim;
};

class FigurePoseTest : public FigureTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(FigurePoseTest, ShotShowsTheFirePoseOfItsDirectionThenAimsThatWay) {
    const PoseCase c = GetParam();
    for (PlayerCharacter* character : {static_cast<PlayerCharacter*>(localCharacter),
                                       static_cast<PlayerCharacter*>(opponentCharacter)}) {
        // The casts bring both branches to the base type, since the two figure classes have no
        // common pointer type the conditional could choose by itself.
        PlayerFigure* figure = character == localCharacter ? static_cast<PlayerFigure*>(local)
                                                           : static_cast<PlayerFigure*>(opponent);
        Fire(*character, c.lane);
        EXPECT_EQ(figure->ShownPose(), c.fire) << character->gameObject().name();
        // Checks either side of the change: at 0.8 of the duration the shot still shows, and after
        // 0.4 more, at 1.2, the figure aims. The margins keep the frame step from deciding the
        // result.
        RunFor(character->fireAnimationDuration * 0.8);
        EXPECT_EQ(figure->ShownPose(), c.fire) << character->gameObject().name();
        RunFor(character->fireAnimationDuration * 0.4);
        EXPECT_EQ(figure->ShownPose(), c.aim) << character->gameObject().name();
        // A further second rules out a late return to the middle pose the figure started in.
        RunFor(1.0);
        EXPECT_EQ(figure->ShownPose(), c.aim) << "keeps aiming where it last fired";
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, FigurePoseTest,
                         ::testing::Values(PoseCase{0, "LeftFire", "LeftAim"},
                                           PoseCase{1, "MidFire", "MidAim"},
                                           PoseCase{2, "MidFire", "MidAim"},
                                           PoseCase{3, "RightFire", "RightAim"}));

TEST_F(FigureTest, ShotWhileFiringSwitchesToTheNewDirectionAtOnce) {
    Fire(*localCharacter, 0);
    RunFor(0.1);
    Fire(*localCharacter, 3);
    // No frame runs between the second shot and this check, so the switch has to happen within the
    // call to Play.
    EXPECT_EQ(local->ShownPose(), "RightFire");
}

// One figure is dressed again and again for every pair of character and weapon, so a holder that
// kept its picture from the previous pair would be caught by the comparisons.
TEST_F(FigureTest, LocalFigureTakesItsCharactersBackViewAndOneWeaponPicturePerDirection) {
    for (CharacterType character : AllCharacters()) {
        for (WeaponType weapon : AllWeapons()) {
            ASSERT_TRUE(PlayersAvatarPresenter::SetupFigure(*local, Characters(), Weapons(),
                                                            character, weapon));
            const auto& c = Characters().GetCharacterSpriteParam(character)->spriteGroup;
            const auto& w = Weapons().GetWeaponParam(weapon)->weaponSpritesParam;
            const std::string folder = "Sprites/Characters/" + Core::EnumName(character) + "/";
            EXPECT_EQ(local->leftAimBodyRenderer->sprite, c.playerLeftAimBodySprite);
            EXPECT_EQ(local->rightFireUpperBodyRenderer->sprite, c.playerRightFireUpperBodySprite);
            // Spelled out as a path and not read from the table, so a table entry pointing at the
            // wrong character's folder is caught too.
            EXPECT_EQ(local->midFireBodyRenderer->sprite, folder + "PlayerMidFireBody.svg");
            EXPECT_EQ(local->leftAimWeaponRenderer->sprite, w.playerLeftWeaponSprite);
            // From behind, aiming and firing share one weapon picture per direction, so both
            // holders are compared with the same table field.
            EXPECT_EQ(local->leftFireWeaponRenderer->sprite, w.playerLeftWeaponSprite);
            EXPECT_EQ(local->midAimWeaponRenderer->sprite, w.playerMidWeaponSprite);
            EXPECT_EQ(local->midFireWeaponRenderer->sprite, w.playerMidWeaponSprite);
            EXPECT_EQ(local->rightAimWeaponRenderer->sprite, w.playerRightWeaponSprite);
            EXPECT_EQ(local->rightFireWeaponRenderer->sprite,
                      "Sprites/Weapons/" + Core::EnumName(weapon) + "/PlayerRight.svg");
            // Goes through all holders, including those not compared above, to make sure none
            // stays without a picture.
            for (Engine::SpriteRenderer* holder : local->Holders())
                EXPECT_FALSE(holder->sprite.empty()) << holder->gameObject().name();
        }
    }
}

TEST_F(FigureTest, OpponentFigureHoldsEachWeaponInItsHandPosture) {
    for (WeaponType weapon : AllWeapons()) {
        // A fresh figure per weapon: the posture groups start as built (hand A shown).
        auto* fresh = PlayerFigureBuilder::BuildOpponent(nullptr);
        // One character is enough here, because the posture depends on the weapon alone.
        const CharacterType character = CharacterType::HolyMaid;
        ASSERT_TRUE(PlayersAvatarPresenter::SetupFigure(*fresh, Characters(), Weapons(), character,
                                                        weapon));
        const auto& c = Characters().GetCharacterSpriteParam(character)->spriteGroup;
        const auto& w = Weapons().GetWeaponParam(weapon)->weaponSpritesParam;
        const std::string name = Core::EnumName(weapon);
        EXPECT_EQ(fresh->midAimHeadRenderer->sprite, c.enemyMidAimHeadSprite);
        EXPECT_EQ(fresh->leftFireBodyRenderer->sprite, c.enemyLeftFireBodySprite);
        EXPECT_EQ(fresh->leftFireWeaponRenderer->sprite, w.enemyLeftFireWeaponSprite);
        EXPECT_EQ(fresh->midAimWeaponRenderer->sprite,
                  "Sprites/Weapons/" + name + "/EnemyMidAim.svg");

        // The weapon's table entry decides the posture. Exactly one of the two groups may be
        // active, in aiming and in firing alike, or the opponent would show both sets of hands or
        // none.
        const bool handB = w.handPostureType == HandPostureType::HandB;
        EXPECT_EQ(fresh->handAAimPostureObject->activeSelf(), !handB) << name;
        EXPECT_EQ(fresh->handAFirePostureObject->activeSelf(), !handB) << name;
        EXPECT_EQ(fresh->handBAimPostureObjects->activeSelf(), handB) << name;
        EXPECT_EQ(fresh->handBFirePostureObjects->activeSelf(), handB) << name;
        if (handB) {
            EXPECT_EQ(fresh->rightAimHandBFrontRenderer->sprite, c.enemyRightAimHandBFrontSprite);
            EXPECT_EQ(fresh->rightFireHandBBackRenderer->sprite, c.enemyRightFireHandBBackSprite);
            EXPECT_EQ(fresh->rightAimHandBWeaponRenderer->sprite, w.enemyRightAimWeaponSprite);
            EXPECT_EQ(fresh->rightFireHandBWeaponRenderer->sprite, w.enemyRightFireWeaponSprite);
            // The holder of the posture not in use stays empty. This holds only because the figure
            // is new: one dressed earlier with a hand A weapon could still have its picture.
            EXPECT_TRUE(fresh->rightAimHandAWeaponRenderer->sprite.empty());
        } else {
            EXPECT_EQ(fresh->rightAimHandAFrontRenderer->sprite, c.enemyRightAimHandAFrontSprite);
            EXPECT_EQ(fresh->rightFireHandABackRenderer->sprite, c.enemyRightFireHandABackSprite);
            EXPECT_EQ(fresh->rightAimHandAWeaponRenderer->sprite, w.enemyRightAimWeaponSprite);
            EXPECT_EQ(fresh->rightFireHandAWeaponRenderer->sprite, w.enemyRightFireWeaponSprite);
            EXPECT_TRUE(fresh->rightAimHandBWeaponRenderer->sprite.empty());
        }
        // Removes the figure before the next weapon gets its own, so they don't pile up in the
        // scene.
        Engine::Destroy(&fresh->gameObject());
    }
}

TEST_F(FigureTest, TablesHoldBothHandPostures) {
    // Otherwise one of the two opponent poses above would never be exercised.
    EXPECT_EQ(Weapons().GetWeaponParam(WeaponType::EctoBlast)->weaponSpritesParam.handPostureType,
              HandPostureType::HandB);
    EXPECT_EQ(Weapons().GetWeaponParam(WeaponType::Default)->weaponSpritesParam.handPostureType,
              HandPostureType::HandA);
}

// Wires the presenter by hand and then follows the order of a real match: a frame with no player
// data, the data, the avatars, and a frame in which the figures are dressed.
TEST_F(FigureTest, FiguresAreDressedOnceTheMatchIsSetUpWithEachShootersWeapon) {
    auto* root = Engine::GameObject::Create("Players");
    auto* players = root->AddComponent<PlayersManager>();
    players->localPlayerCharacter = localCharacter;
    players->opponentPlayerCharacter = opponentCharacter;
    auto* presenter = root->AddComponent<PlayersAvatarPresenter>();
    presenter->playersManager = players;
    presenter->localCharacter = localCharacter;
    presenter->opponentCharacter = opponentCharacter;
    presenter->localFigure = local;
    presenter->opponentFigure = opponent;
    presenter->charactersData = &Characters();
    presenter->weaponData = &Weapons();
    rt.RunFrame(Frame);
    // The presenter has already run for a frame here, and it must wait and not dress the figures
    // with default values.
    EXPECT_FALSE(presenter->Applied());
    EXPECT_TRUE(local->midAimBodyRenderer->sprite.empty());

    // The two sides get different weapons and characters, so a mix-up between local and opponent
    // would show in the paths below.
    players->PlayersDataSetup(WeaponType::LaserBeam, WeaponType::PhotonWave, 2, 3);
    players->PlayersAvatarSetup(CharacterType::Executor, CharacterType::Teddy);
    rt.RunFrame(Frame);
    ASSERT_TRUE(presenter->Applied());
    EXPECT_EQ(local->midAimBodyRenderer->sprite,
              "Sprites/Characters/Executor/PlayerMidAimBody.svg");
    EXPECT_EQ(local->midAimWeaponRenderer->sprite, "Sprites/Weapons/LaserBeam/PlayerMid.svg");
    EXPECT_EQ(opponent->midAimBodyRenderer->sprite, "Sprites/Characters/Teddy/EnemyMidAimBody.svg");
    // PhotonWave is held in hand posture B.
    EXPECT_EQ(opponent->rightAimHandBWeaponRenderer->sprite,
              "Sprites/Weapons/PhotonWave/EnemyRightAim.svg");
    EXPECT_FALSE(opponent->handAAimPostureObject->activeSelf());
}

// Only the character table is empty and the weapon table is complete, so the refusal comes from
// the missing character. The figure was never dressed in this test, and its empty sprite shows
// that a failed set-up doesn't leave it half done.
TEST_F(FigureTest, MissingTableEntryLeavesTheFigureAndWarns) {
    Scriptable::CharactersDataScriptable noCharacters;
    EXPECT_FALSE(PlayersAvatarPresenter::SetupFigure(*local, noCharacters, Weapons(),
                                                     CharacterType::WizKid, WeaponType::TimeLag));
    EXPECT_TRUE(local->midAimBodyRenderer->sprite.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "no pictures for character WizKid"));
}

}  // namespace
