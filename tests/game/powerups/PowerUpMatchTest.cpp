// Whole matches on the real frame loop with every weapon on both sides: the board from its
// authored data, the play rules, shooting and the power-ups built by the match builder,
// and two scripted shooters of average skill. Each match must end once, keep its hit points
// falling only, leave the board empty, and fire each power-up weapon's power-up.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/assembly/MatchBuilder.h"
#include "game/match/assembly/MatchTables.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GhostObjectPool.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SpawningLane.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/powerups/PowerUpsBuilder.h"

namespace {

using namespace Corvane::Gameplay;
using namespace Corvane::Gameplay::PowerUps;
using Corvane::Core::WeaponType;
using Corvane::Gameplay::Scene::GameScene;

// Shoots for one side at a steady average rate: the local side draws the pattern of the lane
// whose ghost is nearest the barrier (so lane rewriting and extra shots take part), the other
// side shoots that lane directly, as the bot does. A share of the local strokes miss.
class ScriptedShooter : public Engine::Component {
  public:
    // These pointers are not owned and are set by PlayMatch before the first frame; Update uses
    // them unchecked.
    PlayerBehaviour* shooting = nullptr;
    LaneManager* lanes = nullptr;
    Scene::GameScene* scene = nullptr;
    bool isLocal = true;
    float interval = 0.75f;
    float missShare = 0.15f;

    void Update() override {
        // Time spent before or after play does not count towards the next stroke.
        if (!scene->GameOngoing()) return;
        _timer += Engine::Time::deltaTime();
        if (_timer < interval) return;
        // Time beyond the interval is dropped, so strokes land on whole frames: with 0.02 s
        // frames, 0.75 s becomes 0.76 s. The reset also applies when no ghost is found, which
        // costs a full interval.
        _timer = 0.0f;
        int best = -1;
        // Starts below zero so that a ghost with no progress yet still qualifies. On a tie the
        // lower lane wins, since only a greater progress replaces it.
        float bestProgress = -1.0f;
        for (int lane = 0; lane < lanes->MaxLanes(); ++lane)
            if (auto* ghost = lanes->GetGhostFromLane(lane, isLocal))
                if (ghost->MovementProgress() > bestProgress) {
                    bestProgress = ghost->MovementProgress();
                    best = lane;
                }
        if (best < 0) return;
        if (!isLocal) {
            // The bot side shoots with a fixed 0.1 s lag, so its power-ups run through the lagged
            // path.
            shooting->PlayerShootAtGhostBehaviour(false, best, 0.1f);
            return;
        }
        // Drawn from the engine's seeded random numbers, so the misses belong to the repeatable
        // course of a match. About 15 strokes in 100 miss.
        if (Engine::EngineRandom::value() < missShare)
            shooting->OnTargetLanePatternDrawn("");
        else
            shooting->OnTargetLanePatternDrawn(lanes->GetPatternStringFromLane(best));
    }

  private:
    float _timer = 0.0f;
};

// Plain values only, because the runtime and its scene are gone once PlayMatch returns.
struct MatchResult {
    PowerUpReport report;
    int endCount = 0;
    bool ended = false;
    // Starts true and is cleared by the first rise on either side; it is never set back.
    bool hpOnlyFell = true;
    // Ghosts still listed in a lane, against ghosts still active in the pools. The second also
    // catches one that left its lane without being switched off.
    int ghostsLeft = 0;
    int activeGhosts = 0;
    int localHp = 0, opponentHp = 0;
    // Engine time at which play stopped, or -1 if it never did.
    double lengthSeconds = 0.0;
};

MatchResult PlayMatch(WeaponType localWeapon, WeaponType opponentWeapon, int level, uint32_t seed) {
    // Declared before the runtime and so destroyed after it, which keeps the temporary settings in
    // place for the runtime's whole life.
    Engine::TemporarySettings settings;
    Engine::Runtime rt;
    // Seeded before anything is built, so random choices made during the build follow the seed
    // too.
    Engine::EngineRandom::InitState(seed);
    GameScene::B = true;
    Corvane::SDK::GameInfoManager::Instance()->InitGameInfo();

    LocalNetworkTime clock{100.0 + seed};
    MatchTables tables = MatchTables::Authored();
    // The authored patterns give way to eight with names that need no loading, P0 to P7.
    tables.patterns.clear();
    for (int i = 0; i < 8; ++i)
        tables.patterns.push_back({"P" + std::to_string(i), "", 0.0f, 1.0f});
    tables.weighted = false;
    tables.patternsLoaded = false;

    // The context keeps pointers to the local tables and clock, so both have to outlive the match
    // run below.
    MatchContext context;
    context.tables = &tables;
    context.networkTime = &clock;
    // The scripted shooters play both sides, so the built-in play is off.
    context.options.autoplay = false;
    context.options.localWeapon = localWeapon;
    context.options.localWeaponLevel = level;
    context.options.botWeapon = opponentWeapon;
    context.options.botWeaponLevel = level;
    context.pieces = {MatchStart::Local, false, false, true};
    MatchScene m = MatchBuilder::Build(context);
    Engine::GameObject* root = m.root;
    MatchPlayLinks* links = m.play;
    LaneManager* lanes = m.lanes;
    GhostSpawner* spawner = m.spawner;
    GameScene* scene = m.gameScene;
    EffectsManager* effects = m.effects;
    // One shooter for each side. The intervals differ slightly, so the two sides do not keep
    // shooting on the same frames.
    for (bool side : {true, false}) {
        auto* shooter = Engine::GameObject::Create(side ? "LocalShooter" : "OpponentShooter", root)
                            ->AddComponent<ScriptedShooter>();
        shooter->shooting = m.shooting;
        shooter->lanes = lanes;
        shooter->scene = scene;
        shooter->isLocal = side;
        shooter->interval = side ? 0.75f : 0.8f;
    }

    MatchResult result;
    bool started = false;
    // -1 means that no hit points have been read yet, so the first reading is not compared with
    // anything.
    int lastLocal = -1, lastOpponent = -1;
    double endAt = -1.0;
    // Ghosts queued to be sent over are in no lane yet but would still appear, so the board counts
    // as empty only when both queues are empty too.
    auto boardEmpty = [&] {
        for (int lane = 0; lane < lanes->MaxLanes(); ++lane)
            for (bool side : {true, false})
                if (!lanes->GetLane(lane)->GetAllGhosts(side).empty()) return false;
        return spawner->QueuedSendOvers(true) == 0 && spawner->QueuedSendOvers(false) == 0;
    };
    // The run goes on while this returns true, up to a limit of 450 s. It passes through three
    // phases: waiting for play to start, play itself, and clearing up after the end.
    rt.RunWhile(
        [&] {
            if (scene->GameOngoing()) {
                started = true;
                int l = links->players->GetLocalPlayerHp(),
                    o = links->players->GetOpponentPlayerHp();
                // Each frame is compared with the one before, so a rise is caught even if the hit
                // points fall again later.
                if ((lastLocal >= 0 && l > lastLocal) || (lastOpponent >= 0 && o > lastOpponent))
                    result.hpOnlyFell = false;
                lastLocal = l;
                lastOpponent = o;
                return true;
            }
            if (!started) return true;
            // Stamped once, on the first frame after play stops; the waiting times below count
            // from it.
            if (endAt < 0.0) endAt = Engine::Time::timeAsDouble();
            double since = Engine::Time::timeAsDouble() - endAt;
            // At least 2 s always run, so that a second end would be counted. After that it stops
            // as soon as the board is empty, or at 40 s if it never is. A board cleared after 5 s
            // ends the run at 5 s.
            return since < 2.0 || (since < 40.0 && !boardEmpty());
        },
        450.0, 0.02);

    // If the time limit cuts a match off during play, endAt is still -1 and the match counts as
    // not ended.
    result.ended = started && endAt >= 0.0;
    result.lengthSeconds = endAt;
    result.endCount = links->endSequence->EndCount();
    result.report = PowerUpsBuilder::Report(*effects);
    result.localHp = links->players->GetLocalPlayerHp();
    result.opponentHp = links->players->GetOpponentPlayerHp();
    for (int lane = 0; lane < lanes->MaxLanes(); ++lane)
        for (bool side : {true, false})
            result.ghostsLeft += static_cast<int>(lanes->GetLane(lane)->GetAllGhosts(side).size());
    // Goes through the pools instead of the lanes, since a pool still knows a ghost after its lane
    // has let go of it. Empty entries are skipped.
    for (GhostObjectPool* pool : spawner->ghostObjectPools)
        for (Units::Ghost* ghost : pool->instancesOfComponents())
            if (ghost && ghost->gameObject().activeSelf()) ++result.activeGhosts;
    // A static keeps its value between matches in the same process, so it is put back for whatever
    // runs next.
    GameScene::B = false;
    return result;
}

class EveryWeaponMatch : public ::testing::TestWithParam<WeaponType> {};

TEST_P(EveryWeaponMatch, FinishesCleanlyAndFiresItsPowerUp) {
    WeaponType weapon = GetParam();
    // The same weapon on both sides, and against the default weapon from either side.
    struct Pairing {
        WeaponType local, opponent;
    };
    // For the default weapon all three pairings are the same match, and no power-up may start on
    // either side.
    for (Pairing p : {Pairing{weapon, weapon}, Pairing{weapon, WeaponType::Default},
                      Pairing{WeaponType::Default, weapon}}) {
        SCOPED_TRACE(Corvane::Core::EnumName(p.local) + " against " +
                     Corvane::Core::EnumName(p.opponent));
        // The seed comes from the weapon's number, so each weapon gets its own match course and a
        // failure can be repeated. The three pairings share it.
        MatchResult r = PlayMatch(p.local, p.opponent, 1, 11u + static_cast<uint32_t>(weapon));
        // Recorded before the checks, so the figures are in the report even when a check fails.
        // The key names both weapons and so keeps the pairings apart.
        RecordProperty(Corvane::Core::EnumName(p.local) + "_" + Corvane::Core::EnumName(p.opponent),
                       std::to_string(r.report.local.started) + "/" +
                           std::to_string(r.report.opponent.started) + " removed " +
                           std::to_string(r.report.local.ghostsRemoved) + "/" +
                           std::to_string(r.report.opponent.ghostsRemoved) + " hp " +
                           std::to_string(r.localHp) + "/" + std::to_string(r.opponentHp) +
                           " end " + std::to_string(r.lengthSeconds));
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(r.endCount, 1);
        EXPECT_TRUE(r.hpOnlyFell);
        EXPECT_EQ(r.ghostsLeft, 0);
        EXPECT_EQ(r.activeGhosts, 0);
        // A weapon with a power-up must have started it at least once in the match, while the
        // default weapon has none to start.
        if (p.local != WeaponType::Default)
            EXPECT_GE(r.report.local.started, 1);
        else
            EXPECT_EQ(r.report.local.started, 0);
        if (p.opponent != WeaponType::Default)
            EXPECT_GE(r.report.opponent.started, 1);
        else
            EXPECT_EQ(r.report.opponent.started, 0);
    }
}

// Names each case after its weapon instead of its index, so a failing weapon can be seen and
// filtered by name. The names have to be unique.
INSTANTIATE_TEST_SUITE_P(TenWeapons, EveryWeaponMatch,
                         ::testing::Values(WeaponType::Default, WeaponType::QuantumFreeze,
                                           WeaponType::TimeLag, WeaponType::DevolveParticle,
                                           WeaponType::EctoBlast, WeaponType::LaserBeam,
                                           WeaponType::EctoRadiation, WeaponType::PhotonWave,
                                           WeaponType::SingleNote, WeaponType::DualShot),
                         [](const auto& info) { return Corvane::Core::EnumName(info.param); });

}  // namespace
