/*
 * Follows single ghosts from their portal to the barrier: walking, catching up after lag, slowing
 * effects, knock-back, reaching the target, resuming after a pause and removal. Place() sets a
 * ghost up and Steps() moves it in frames of 0.02 s, so expected positions are speed times steps,
 * downwards for the local side and upwards for the opponent. Effects are timed by the wall clock
 * in ticks, which the resume tests push forward without running frames.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "tests/game/match/board/BoardFixture.h"

namespace BoardTest {
namespace {

using Corvane::Core::WeaponType;
using Corvane::Gameplay::Units::IGhostEffects;
using Corvane::Gameplay::Units::IPowerUpUnitEffect;
using Engine::Vector3;

class GhostTest : public BoardFixture {
  protected:
    float Y(const Ghost* g) const { return g->transform().position().y; }
    static int64_t Ticks(double seconds) {
        return static_cast<int64_t>(seconds * static_cast<double>(Engine::TicksPerSecond));
    }
};

TEST_F(GhostTest, WalksAtItsTypesSpeedOnThePhysicsStep) {
    Build();
    Ghost* normal = Place(0, true, 0.0f);
    Ghost* fast = Place(1, false, 0.0f, 0.0f, GhostType::Fast);
    Steps(50);  // one second
    // Speed 2 times the type factor for one second: 2 x 1 for Normal, 2 x 2 for Fast.
    EXPECT_NEAR(Y(normal), -2.0f, 2e-3);
    EXPECT_NEAR(Y(fast), 4.0f, 2e-3);
    // The two sides are kept at different depths, local below zero and opponent above.
    EXPECT_LT(normal->transform().position().z, 0.0f);
    EXPECT_GT(fast->transform().position().z, 0.0f);
    // Two of the 20 units to the barrier.
    EXPECT_NEAR(normal->MovementProgress(), 0.1f, 1e-3);
}

struct LagCase {
    float lag;
    bool catchesUp;
};

class GhostLagTest : public GhostTest, public ::testing::WithParamInterface<LagCase> {};

TEST_P(GhostLagTest, LateGhostCatchesUpOnlyFromFiftyMilliseconds) {
    Build();
    Ghost* ghost = Place(0, true, 0.0f, GetParam().lag);
    Steps(10);
    // Normal walking gives 10 steps of 0.04; a caught-up ghost is ahead by speed x lag.
    if (GetParam().lag <= 0.05f) {
        // Exact for the small lags alone. With a lag of 1 s the ghost has 2 units to make up while
        // walking on, and ten steps at 10 units/s cover just 2, so it has not caught up yet.
        EXPECT_NEAR(Y(ghost), -0.4f - (GetParam().catchesUp ? 2.0f * GetParam().lag : 0.0f), 2e-3);
    }
    if (GetParam().catchesUp) {
        // For a lag of 0.05 the ghost is 2 x 0.05 = 0.1 ahead, at -0.5, which is clearly past this
        // limit of -0.45.
        EXPECT_LT(Y(ghost), -0.4f - 0.05f);
    } else {
        EXPECT_GT(Y(ghost), -0.4f - 0.01f);
    }
}

// 0.05 stands right on the threshold and belongs to the ghosts that catch up.
INSTANTIATE_TEST_SUITE_P(Lags, GhostLagTest,
                         ::testing::Values(LagCase{0.04f, false}, LagCase{0.05f, true},
                                           LagCase{1.0f, true}));

TEST_F(GhostTest, LargeLagIsMadeUpAtTheCatchUpSpeed) {
    Build();
    Ghost* ghost = Place(2, false, 0.0f, 2.0f);  // 4 units behind
    Steps(1);
    // One step at the catch-up speed covers 0.2, against 0.04 when walking.
    EXPECT_GT(Y(ghost), 0.15f);  // 10 units/s, not 2
    Steps(60);
    // Caught up, it walks 2 s (= 4 units) ahead of where a ghost spawned on time would be.
    EXPECT_NEAR(Y(ghost), 4.0f + 61 * 0.04f, 0.1f);
}

TEST_F(GhostTest, FrozenGhostStopsAndItsAnimationStopsUntilTheEffectEnds) {
    Build();
    Ghost* ghost = Place(0, true, -1.0f);
    Steps(1);
    ghost->AddMovementEffect({Engine::Time::WallClockTicks(), 0.5f, 0.0f});
    // Lets the freeze take hold before the position to compare with is read.
    Steps(2);
    float held = Y(ghost);
    Steps(10);
    EXPECT_FLOAT_EQ(Y(ghost), held);
    EXPECT_FLOAT_EQ(ghost->AnimationSpeed(), 0.0f);
    // 42 steps or 0.84 s after the freeze began, which leaves about a third of a second of
    // walking.
    Steps(30);  // past the half second
    EXPECT_LT(Y(ghost), held - 0.1f);
    EXPECT_FLOAT_EQ(ghost->AnimationSpeed(), 1.0f);
    EXPECT_TRUE(ghost->MovementEffects().empty());
}

TEST_F(GhostTest, TwoEffectsMultiply) {
    Build();
    Ghost* ghost = Place(0, true, -1.0f);
    int64_t now = Engine::Time::WallClockTicks();
    ghost->AddMovementEffect({now, 5.0f, 0.5f});
    ghost->AddMovementEffect({now, 5.0f, 0.2f});
    EXPECT_FLOAT_EQ(ghost->FinalisedMovementSpeed(), 0.2f);  // 0.1 of 2
    float before = Y(ghost);
    Steps(50);
    EXPECT_NEAR(Y(ghost), before - 0.2f, 1e-3);
}

TEST_F(GhostTest, EffectEndsByTheWallClock) {
    MovementEffectParam effect{1000, 1.0f, 0.0f};
    EXPECT_TRUE(effect.IsRunningAt(1000));
    // The last tick still counts as running and the end comes one tick later, so an effect is
    // never both running and ended at its boundary.
    EXPECT_TRUE(effect.IsRunningAt(1000 + Ticks(1.0)));
    EXPECT_FALSE(effect.HasEndedAt(1000 + Ticks(1.0)));
    EXPECT_TRUE(effect.HasEndedAt(1001 + Ticks(1.0)));
    EXPECT_FALSE(effect.IsRunningAt(999));
}

TEST_F(GhostTest, KnockBackNeverPushesBehindTheEntryPoint) {
    Build();
    Ghost* local = Place(0, true, -3.0f);
    Ghost* opponent = Place(1, false, 3.0f);
    // One second of walking puts both ghosts 2 units past their entry points, so 100 units of
    // knock-back ask for far more than there is room for.
    Steps(50);
    local->KnockBackGhost(100.0f);
    opponent->KnockBackGhost(100.0f);
    float maxLocal = -100.0f, minOpponent = 100.0f;
    for (int i = 0; i < 120; ++i) {
        Steps(1);
        // Looked at after each step, because the ghosts walk on afterwards and their final
        // position would hide an overshoot.
        maxLocal = std::max(maxLocal, Y(local));
        minOpponent = std::min(minOpponent, Y(opponent));
    }
    EXPECT_LE(maxLocal, -3.0f + 1e-4f);
    EXPECT_GE(minOpponent, 3.0f - 1e-4f);
    // Shows that the push really went as far as the entry point, not just that it stayed within
    // it.
    EXPECT_NEAR(maxLocal, -3.0f, 0.02f);
    EXPECT_LT(Y(local), -3.5f);  // walking again after the knock-back
}

TEST_F(GhostTest, KnockBackMovesBackByTheAmountAtItsOwnSpeed) {
    Build();
    Ghost* ghost = Place(0, true, 0.0f);
    Steps(100);  // at about -4
    float before = Y(ghost);
    ghost->KnockBackGhost(1.0f);
    Steps(5);  // 10 units/s: a whole unit in 0.1 s
    EXPECT_NEAR(Y(ghost), before + 1.0f, 0.02f);
}

TEST_F(GhostTest, ReachingTheBarrierReportsTheSideAndRemovesTheGhost) {
    Build();
    // Local side: lanes 2 and 3 are the right; opponent side: lanes 0 and 1 (its right).
    std::vector<int> localRightHits, opponentRightHits, opponentLeftHits;
    Ghost* localRight = Place(3, true, -19.9f);
    Ghost* opponentRight = Place(0, false, 19.9f);
    Ghost* opponentLeft = Place(3, false, 19.9f);
    // The callback's bool tells whether the right side was hit. Keeping a list instead of a flag
    // also shows that it was called once.
    localRight->SetOnReachedTargetAction([&](bool r) { localRightHits.push_back(r); });
    opponentRight->SetOnReachedTargetAction([&](bool r) { opponentRightHits.push_back(r); });
    opponentLeft->SetOnReachedTargetAction([&](bool r) { opponentLeftHits.push_back(r); });
    // The ghosts start 0.1 short of the barrier and could walk 0.8 in these steps, so a second
    // report would have had time to show.
    Steps(20);
    EXPECT_EQ(localRightHits, std::vector<int>{1});
    EXPECT_EQ(opponentRightHits, std::vector<int>{1});
    EXPECT_EQ(opponentLeftHits, std::vector<int>{0});
    EXPECT_EQ(lanes->TotalNumberOfGhosts(true) + lanes->TotalNumberOfGhosts(false), 0);
    EXPECT_FALSE(localRight->gameObject().activeSelf());
}

TEST_F(GhostTest, ResumedGhostBeyondTheBarrierIsPlacedThereAndHitsNextStep) {
    Build();
    Ghost* ghost = Place(1, true, -18.0f);
    int hits = 0;
    ghost->SetOnReachedTargetAction([&](bool) { ++hits; });
    ghost->PrePauseCachedPosition();
    // Moves the clock without running a frame, as when the app is paused.
    static_cast<Engine::VirtualClock&>(rt.clock()).Advance(10.0);
    ghost->AppResumePosSync(Ticks(10.0));
    // Ten seconds at 2 units/s from -18. The position is not cut off at the barrier's -20, and the
    // hit is left to the next step.
    EXPECT_NEAR(Y(ghost), -38.0f, 1e-3);
    EXPECT_TRUE(ghost->gameObject().activeSelf());
    EXPECT_EQ(hits, 0);
    rt.RunFrame(0.02);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(ghost->gameObject().activeSelf());
}

TEST_F(GhostTest, ResumeReplaysEffectsThatEndedDuringThePause) {
    Build();
    Ghost* ghost = Place(0, true, -2.0f);
    Freeze(ghost, 2.0f);
    ghost->PrePauseCachedPosition();
    static_cast<Engine::VirtualClock&>(rt.clock()).Advance(5.0);
    ghost->AppResumePosSync(Ticks(5.0));
    // Two seconds frozen, three walking at 2 units/s.
    EXPECT_NEAR(Y(ghost), -8.0f, 0.05f);
    EXPECT_TRUE(ghost->MovementEffects().empty());
}

TEST_F(GhostTest, ResumeWithoutACachedPositionDoesNothing) {
    Build();
    Ghost* ghost = Place(0, true, -2.0f);
    ghost->AppResumePosSync(Ticks(5.0));
    EXPECT_NEAR(Y(ghost), -2.0f, 1e-4);
}

// Plays both parts at once: it hands itself out as the unit effect, so the ghost's notice to that
// effect ends up in the same recorder.
class RecordingEffects : public IGhostEffects, public IPowerUpUnitEffect {
  public:
    void ShowGhostOnDestroyEffect(Vector3 position) override { deaths.push_back(position); }
    IPowerUpUnitEffect* ActivateUnitEffect(WeaponType type, Vector3, float, Ghost&) override {
        unitTypes.push_back(type);
        return this;
    }
    void PlaySfx(std::string_view name) override { sounds.emplace_back(name); }
    void OnGhostKilled() override { ++killedNotices; }

    std::vector<Vector3> deaths;
    std::vector<WeaponType> unitTypes;
    std::vector<std::string> sounds;
    int killedNotices = 0;
};

TEST_F(GhostTest, RemovalShowsDeathTellsUnitEffectsAndPlaysTheSound) {
    Build();
    RecordingEffects effects;
    Ghost* ghost = Place(2, false, 5.0f);
    ghost->SetupDependencies(&effects);
    lanes->ApplyMovementEffectToAll(2, false, 0.5f, 1.0f);
    // Slowing a whole lane also starts a unit effect on its ghost, and that is what is told about
    // the death below.
    ASSERT_EQ(effects.unitTypes, std::vector<WeaponType>{WeaponType::TimeLag});
    ASSERT_TRUE(lanes->KillGhostFromLane(ghost));
    ASSERT_EQ(effects.deaths.size(), 1u);
    // The death effect gets a depth of its own, 10, and takes its height from the ghost's pivot.
    EXPECT_FLOAT_EQ(effects.deaths[0].z, 10.0f);
    EXPECT_NEAR(effects.deaths[0].y, ghost->PivotTransform().position().y, 1e-4);
    EXPECT_EQ(effects.killedNotices, 1);
    EXPECT_EQ(effects.sounds, std::vector<std::string>{"Ghost_Die"});
    // A pooled ghost hidden again without being on the board shows nothing.
    Ghost* fresh = spawner->ghostObjectPools[0]->GetObjectComponent();
    fresh->SetupDependencies(&effects);
    fresh->gameObject().SetActive(false);
    EXPECT_EQ(effects.deaths.size(), 1u);
}

TEST_F(GhostTest, FinishedUnitEffectLeavesTheList) {
    Build();
    RecordingEffects effects;
    Ghost* ghost = Place(0, true, -1.0f);
    ghost->SetupDependencies(&effects);
    ghost->ActivatePowerUpUnitEffect(WeaponType::QuantumFreeze, 1.0f);
    // The same recorder is now listed twice, and each finish takes out one entry. One is left when
    // the stranger is reported, hence the warning; the second finish empties the list.
    ghost->ActivatePowerUpUnitEffect(WeaponType::TimeLag, 1.0f);
    ghost->OnAffectedUnitEffectFinished(&effects);
    Engine::LogCapture log;
    RecordingEffects stranger;
    ghost->OnAffectedUnitEffectFinished(&stranger);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Affected Unit Effects not found"));
    ghost->OnAffectedUnitEffectFinished(&effects);
    // Drops the earlier warning so that the check below sees the last call alone.
    log.Clear();
    ghost->OnAffectedUnitEffectFinished(&stranger);  // empty list: nothing to warn about
    EXPECT_FALSE(log.Contains("Affected Unit Effects not found"));
    ghost->SetupDependencies(nullptr);  // the recorder ends before the board
}

TEST_F(GhostTest, ReadOutsShowProgressAndSpeed) {
    Build();
    Ghost* ghost = Place(0, true, -10.0f);
    ghost->showDebugTexts = true;
    Steps(1);
    // Compares the beginning alone: after one step the ghost is at 10.04 of 20, so digits after
    // 0.50 may follow.
    EXPECT_EQ(ghost->ProgText().rfind("Prog: 0.50", 0), 0u);
    EXPECT_EQ(ghost->SpeedText(), "Speed: 2.00");
}

}  // namespace
}  // namespace BoardTest
