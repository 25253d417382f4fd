/*
 * Checks three pieces of the match screen: the helpers that turn transforms and points into
 * directions and angles, the camera shake, and the HUD that reacts to the match managers. Tests
 * create engine objects in code, advance a Runtime by frames of chosen length, then read
 * positions, texts and animator states back. Durations are measured in engine time, so they depend
 * on the frame lengths passed in and not on the speed of the machine. The HUD fixture wires its
 * managers and the opponent source by hand before the first frame runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Screen.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/presentation/CameraShakeEffect.h"
#include "game/match/presentation/MatchHud.h"
#include "game/match/presentation/MatchHudBuilder.h"
#include "game/match/presentation/TransformHelpers.h"

using namespace Corvane;
using namespace Corvane::Gameplay;
using Corvane::Gameplay::UI::CameraShakeEffect;
using Corvane::Gameplay::UI::MatchHud;
using Corvane::Gameplay::UI::RoomPlayerInfo;

namespace {

// About 16.7 ms, a little under the 20 ms of one shake step, so one frame cannot jump over a whole
// step.
constexpr double HudFrame = 1.0 / 60.0;

TEST(TransformHelpersTest, DirectionOfATransformTurnedBy90DegreesPointsLeft) {
    Engine::Runtime rt;
    auto* o = Engine::GameObject::Create("Turned");
    // Rotation runs counterclockwise with zero facing up, so 90 degrees turns (0, 1) into (-1, 0).
    o->transform().SetRotationZ(90.0f);
    Engine::Vector2 d = TransformHelpers::GetNormalisedDirection(o->transform());
    EXPECT_NEAR(d.x, -1.0f, 1e-5f);
    EXPECT_NEAR(d.y, 0.0f, 1e-5f);
    o->transform().SetRotationZ(0.0f);
    d = TransformHelpers::GetNormalisedDirection(o->transform());
    EXPECT_NEAR(d.y, 1.0f, 1e-5f);
}

TEST(TransformHelpersTest, LookRotationAndDirectionTowardATarget) {
    struct Case {
        Engine::Vector2 from, to;
        float degrees;
    };
    // The expected angle is the atan2 angle plus 270 degrees, left unwrapped: (2, 2) gives 45 +
    // 270 = 315, while (-2, 2) gives 135 + 270 = 405 and not 45. Straight up is 360 for the same
    // reason, so code comparing these angles must allow for a full turn.
    for (const Case& c :
         {Case{{0, 0}, {0, 5}, 360.0f}, Case{{0, 0}, {2, 2}, 315.0f}, Case{{0, 0}, {-2, 2}, 405.0f},
          Case{{0, 0}, {0, -3}, 180.0f}, Case{{1, 1}, {2, 0}, 225.0f}}) {
        EXPECT_NEAR(TransformHelpers::GetLookRotation(c.from, c.to), c.degrees, 1e-3f)
            << c.to.x << "," << c.to.y;
    }
    // The offset is (3, 4) with length 5, hence 0.6 and 0.8.
    Engine::Vector2 d = TransformHelpers::GetNormalisedDirection({1, 1}, {4, 5});
    EXPECT_NEAR(d.x, 0.6f, 1e-5f);
    EXPECT_NEAR(d.y, 0.8f, 1e-5f);
}

class CameraShakeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camera = Engine::GameObject::Create("Camera");
        shake = camera->AddComponent<CameraShakeEffect>();
        rt.RunFrame(HudFrame);
    }
    // The camera's x at every frame of the given time.
    std::vector<float> Watch(double seconds, double dt = 0.005) {
        std::vector<float> xs;
        double until = Engine::Time::timeAsDouble() + seconds;
        while (Engine::Time::timeAsDouble() < until) {
            // At 5 ms a frame, a 20 ms shake step is sampled about four times, so no position goes
            // unseen.
            rt.RunFrame(dt);
            xs.push_back(camera->transform().localPosition().x);
        }
        return xs;
    }

    Engine::Runtime rt;
    Engine::GameObject* camera = nullptr;
    CameraShakeEffect* shake = nullptr;
};

TEST_F(CameraShakeTest, AlternatesBetweenRestAndTheRightThenRestsAtZero) {
    EXPECT_EQ(CameraShakeEffect::Instance(), shake);
    shake->Shake();
    EXPECT_NEAR(camera->transform().localPosition().x, 0.1f, 1e-6f);  // the first step at once
    std::vector<float> xs = Watch(0.3);
    // Distinct positions in order: right, rest, right, ... eight steps of 1/50 s.
    std::vector<float> steps{0.1f};
    // Keeps changes only. The list already holds 0.1 because Shake moves the camera before the
    // first sample is taken.
    for (float x : xs)
        if (std::fabs(x - steps.back()) > 1e-4f) steps.push_back(x);
    ASSERT_GE(steps.size(), 8u);
    // Entry 7 is odd and therefore at rest, so the shake ends on zero without a jump; 8 x 0.02 s =
    // 0.16 s fits in the 0.3 s watched.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(steps[i], i % 2 == 0 ? 0.1f : 0.0f, 1e-4f) << i;
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_NEAR(camera->transform().localPosition().x, 0.0f, 1e-6f);
}

TEST_F(CameraShakeTest, ShakeAskedForWhileOneRunsDoesNotRestartIt) {
    shake->Shake();
    Watch(0.07);
    shake->Shake();
    EXPECT_EQ(shake->ShakesStarted(), 1);
    // About 0.07 s of the 0.16 s shake is gone, leaving 0.09 s. The limit adds 0.02 s for frame
    // rounding; a restarted shake would need 0.16 s and exceed it.
    double start = Engine::Time::timeAsDouble();
    while (shake->IsShaking())
        rt.RunFrame(0.005);
    // It ends 8 steps after the first request, not after the second.
    EXPECT_LT(Engine::Time::timeAsDouble() - start, 0.16 - 0.07 + 0.02);
    shake->Shake();
    EXPECT_EQ(shake->ShakesStarted(), 2);
}

TEST_F(CameraShakeTest, SecondInstanceRemovesItself) {
    auto* second = Engine::GameObject::Create("Camera2")->AddComponent<CameraShakeEffect>();
    // The Ref turns false once its component is destroyed, which the raw pointer cannot show.
    Engine::Ref<CameraShakeEffect> ref(second);
    rt.RunFrame(HudFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(CameraShakeEffect::Instance(), shake);
}

TEST_F(CameraShakeTest, ShakeCutShortLeavesTheCameraAtRest) {
    shake->Shake();
    // The camera stands at 0.1 here, so disabling has to put it back itself.
    shake->SetEnabled(false);
    EXPECT_NEAR(camera->transform().localPosition().x, 0.0f, 1e-6f);
}

class MatchHudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Screen::Reset();
        auto* root = Engine::GameObject::Create("Match");
        gameUi = root->AddComponent<UI::GameUiManager>();
        players = root->AddComponent<PlayersManager>();
        shake = Engine::GameObject::Create("Camera")->AddComponent<CameraShakeEffect>();
        hud = UI::MatchHudBuilder::Build();
        hud->gameUiManager = gameUi;
        hud->playersManager = players;
        // Reads the fixture's value when called, so a test can set the opponent after this set-up
        // has run.
        hud->otherPlayer = [this] { return other; };
        rt.RunFrame(HudFrame);
    }

    Engine::Runtime rt;
    Engine::LogCapture log;
    UI::GameUiManager* gameUi = nullptr;
    PlayersManager* players = nullptr;
    CameraShakeEffect* shake = nullptr;
    MatchHud* hud = nullptr;
    std::optional<RoomPlayerInfo> other;
};

TEST_F(MatchHudTest, WaitingPanelShowsUntilTheMatchIsSetUpThenNamesAppear) {
    // The opponent is known from the beginning, so the panel staying up shows that it waits for
    // the players' data, not for a name.
    other = RoomPlayerInfo{"Vex", "3"};
    EXPECT_TRUE(hud->waitingForPlayerPanel->activeSelf());
    rt.RunFrame(HudFrame);
    EXPECT_TRUE(hud->waitingForPlayerPanel->activeSelf());
    players->PlayersDataSetup(Core::WeaponType::Default, Core::WeaponType::Default, 1, 1);
    rt.RunFrame(HudFrame);
    EXPECT_TRUE(hud->GameReadyShown());
    EXPECT_FALSE(hud->waitingForPlayerPanel->activeSelf());
    EXPECT_EQ(hud->opponentPlayerNameText->text(), "Vex");
    EXPECT_EQ(hud->opponentPlayerAvatarText->text(), "3");
}

TEST_F(MatchHudTest, OpponentWithAnEmptyNicknameIsShownAsBuster) {
    other = RoomPlayerInfo{"", "1"};
    hud->OnGameReadyUiUpdate();
    EXPECT_EQ(hud->opponentPlayerNameText->text(), "Buster");
}

TEST_F(MatchHudTest, BotMatchShowsTheBotsName) {
    // No room player is set here, so the name has to come from PlayersManager.
    players->SetOpponentName("Grimsby");
    hud->SetupPlayerNames();
    EXPECT_EQ(hud->opponentPlayerNameText->text(), "Grimsby");
    EXPECT_TRUE(hud->opponentPlayerAvatarText->text().empty());
}

TEST_F(MatchHudTest, BarrierHitsFlashTheirSideAndShakeTheCamera) {
    EXPECT_TRUE(hud->playerDamagedIndicatorAnim->GetCurrentAnimatorStateInfo().IsName("Idle"));
    gameUi->ShakeCamera();
    // True flashes the player's side and false the opponent's; the other side must stay idle.
    gameUi->PlayDamageIndicator(true);
    rt.RunFrame(HudFrame);
    EXPECT_TRUE(hud->playerDamagedIndicatorAnim->GetCurrentAnimatorStateInfo().IsName(
        "PlayerDmgIndicator"));
    EXPECT_TRUE(hud->opponentDamegedIndicatorAnim->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(shake->IsShaking());

    gameUi->ShakeCamera();
    gameUi->PlayDamageIndicator(false);
    rt.RunFrame(HudFrame);
    EXPECT_TRUE(
        hud->opponentDamegedIndicatorAnim->GetCurrentAnimatorStateInfo().IsName("OppDmgIndicator"));
    EXPECT_EQ(shake->ShakesStarted(), 1);  // the running shake is not restarted

    // One second outlasts both flashes, and the animators must return to Idle by themselves so
    // that a later hit can flash again.
    rt.Simulate(1.0, HudFrame);
    EXPECT_TRUE(hud->playerDamagedIndicatorAnim->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(hud->opponentDamegedIndicatorAnim->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

}  // namespace
