/*
 * Spawns ghosts for both sides of the board, from two endless wave loops and on request through
 * SpawnWaveOfGhosts. Both ready times must be set before OnGameReadyForSpawning, since they give
 * the start moment and the two random seeds. After the countdown each side's loop waits, checks
 * that the match is still on and its side is not blocked, then draws ghosts from its own random
 * stream. Both phones repeat the same draws, so the number and order of random calls is part of
 * the contract between them. A freeze holds back one side's base waves until its timer ends.
 */
#include "game/match/board/GhostSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostObjectPool.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SceneSiblings.h"

namespace Corvane::Gameplay {

using Units::Ghost;
using Units::GhostType;

// Missing ghost data disables spawning for good through _ghostDataMissing, while a missing wave
// table is replaced by the default one.
void GhostSpawner::Start() {
    if (!ghostData) {
        Engine::Log::Error("Ghost data undefined");
        _ghostDataMissing = true;
        return;
    }
    if (!ghostSpawnScriptableData)
        ghostSpawnScriptableData = std::make_shared<Scriptable::GhostSpawnScriptable>();
    _laneManager = FindSceneSibling<LaneManager>(*this);
    _gameScene = FindSceneSibling<Scene::GameScene>(*this);
    _ghostLocalSpawnQueue.clear();
    _ghostOpponentSpawnQueue.clear();
}

bool GhostSpawner::IsGameOngoing() const {
    // Without a GameScene the match counts as not running, so the wave loops end at their first
    // check.
    return _gameScene && _gameScene->GameOngoing();
}

int GhostSpawner::LaneCount() const {
    return _laneManager ? _laneManager->MaxLanes() : 0;
}

// Whole milliseconds become the seed: 12.3456 seconds gives 12345. Values beyond the int32 range
// are wrapped first, because converting an out-of-range double is undefined: 2147484000 becomes
// 353.
int32_t GhostSpawner::SeedFromReadyTime(double readyTime) {
    double ms = std::floor(readyTime * 1000.0);
    if (ms > 2147483647.0) ms = std::fmod(ms, 2147483647.0);
    if (ms < -2147483648.0) ms = -std::fmod(-ms, 2147483647.0);  // ready times are never negative
    return static_cast<int32_t>(ms);
}

// --- Base waves -------------------------------------------------------------------------

void GhostSpawner::OnGameReadyForSpawning() {
    if (_ghostDataMissing || !_laneManager) return;
    // A repeated call restarts the countdown. Loops already running continue until the new
    // countdown ends and replaces them.
    StopCoroutine(_startBaseWaves);
    _startBaseWaves = StartCoroutine(IeStartBaseWaves());
}

Engine::Coroutine GhostSpawner::IeStartBaseWaves() {
    const double now = networkTime->Time();
    // Three seconds after the later of the two: ready times 100.0 and 101.5 start the waves at
    // 104.5. Taking the maximum gives the same moment on both phones. If it has already passed,
    // the loops start at once.
    const double startTime = std::max(LocalPlayerReadyTime, OpponentReadyTime) + 3.0;
    _spawnStartTime = startTime;
    // On the other phone the two ready times swap roles, so each side keeps its seed.
    Engine::SeededRandom localRandom(SeedFromReadyTime(LocalPlayerReadyTime));
    Engine::SeededRandom opponentRandom(SeedFromReadyTime(OpponentReadyTime));
    if (startTime > now) {
        if (startCountdownTimer) startCountdownTimer(startTime, now);
        // Counted in physics steps from one clock reading, as the countdown display counts.
        double clock = now;
        while (clock < startTime) {
            co_await Engine::WaitForFixedUpdate{};
            clock += Engine::Time::fixedDeltaTime();
        }
    }
    StopCoroutine(_opponentBaseLoop);
    StopCoroutine(_localBaseLoop);
    _opponentBaseLoop = StartCoroutine(IeBaseWaveLoop(false, opponentRandom));
    _localBaseLoop = StartCoroutine(IeBaseWaveLoop(true, localRandom));
}

// The generator is taken by value so that it lives in this coroutine's frame. The awaited spawn
// steps use it by reference, and the stream continues from wave to wave.
Engine::Coroutine GhostSpawner::IeBaseWaveLoop(bool isLocalPlayer, Engine::SeededRandom random) {
    int waveNumber = 1;
    bool first = true;
    while (true) {
        if (!IsGameOngoing()) co_return;
        const Scriptable::SpawnWave wave = ghostSpawnScriptableData->GetSpawnWave(waveNumber);
        ++waveNumber;
        // Only the very first spawn skips its delay. With a wave delay of 3 and no freeze, spawns
        // come at 0, 3, 6 and 9 seconds, two per wave.
        co_await IeSpawnStep(random, isLocalPlayer, first ? 0.0f : wave.waveDelay, wave.firstSpawn);
        first = false;
        if (!IsGameOngoing()) co_return;
        co_await IeSpawnStep(random, isLocalPlayer, wave.waveDelay, wave.secondSpawn);
        // A table without delays would otherwise spawn forever within one frame.
        if (wave.waveDelay <= 0.0f) co_await Engine::NextFrame{};
    }
}

Engine::Coroutine GhostSpawner::IeSpawnStep(Engine::SeededRandom& random, bool isLocalPlayer,
                                            float delay, int count) {
    if (delay > 0.0f) co_await Engine::WaitForSeconds{delay};
    if (!IsGameOngoing()) co_return;
    // A blocked spawn is postponed, not dropped, and the next delay starts after it, so later
    // spawns shift too. Nothing is drawn while waiting, which leaves the random sequence
    // unchanged.
    while (IsSpawnBlocked(isLocalPlayer)) {
        co_await Engine::WaitForFixedUpdate{};
        if (!IsGameOngoing()) co_return;
    }
    SpawnWaveOfGhosts(random, count, isLocalPlayer, 0.0f);
}

// --- Spawning ---------------------------------------------------------------------------

void GhostSpawner::SpawnWaveOfGhosts(Engine::SeededRandom& sysRandom, int spawnAmount,
                                     bool isLocalPlayer, float lagDifference,
                                     const std::vector<int>* laneIndices,
                                     const std::vector<float>* progressOffset) {
    // Leaves before any draw; without lanes there would be no valid range to draw from.
    if (_ghostDataMissing || LaneCount() == 0) return;
    auto headStartAt = [progressOffset](size_t k) {
        return progressOffset && k < progressOffset->size() ? (*progressOffset)[k] : 0.0f;
    };
    if (spawnAmount <= 1) {
        // An amount of 0 still spawns one ghost.
        int lane = laneIndices && !laneIndices->empty() ? laneIndices->front()
                                                        : sysRandom.Next(0, LaneCount());
        SpawnGhostSingular(sysRandom, isLocalPlayer, lane, lagDifference, headStartAt(0));
        return;
    }
    // Given lanes are used only if there are enough of them; a list that is too short is ignored
    // as a whole. A longer list is used in full, so more ghosts than spawnAmount can appear.
    std::vector<int> lanes;
    if (!laneIndices || static_cast<int>(laneIndices->size()) < spawnAmount)
        lanes = GetRandomSpawnIndices(sysRandom, spawnAmount);
    else
        lanes = *laneIndices;
    for (size_t k = 0; k < lanes.size(); ++k)
        SpawnGhostSingular(sysRandom, isLocalPlayer, lanes[k], lagDifference, headStartAt(k));
}

// Draws are independent, so one lane can come up more than once in the same group.
std::vector<int> GhostSpawner::GetRandomSpawnIndices(Engine::SeededRandom& sysRandom,
                                                     int spawnAmount) {
    std::vector<int> lanes;
    for (int i = 0; i < spawnAmount; ++i)
        lanes.push_back(sysRandom.Next(0, LaneCount()));
    return lanes;
}

// The draws come in a fixed order: type, pool if several match, then sideways offset. Adding,
// removing or reordering one changes the ghosts that follow. With four lanes, a drawn lane 0
// becomes lane 3 for the local side.
void GhostSpawner::SpawnGhostSingular(Engine::SeededRandom& sysRandom, bool isLocalPlayer,
                                      int laneIndex, float lagDifference, float headStart) {
    auto type = static_cast<GhostType>(sysRandom.Next(0, Units::GhostTypeCount));
    Ghost* ghost = GetGhostFromPool(type, sysRandom);
    if (!ghost) {
        Engine::Log::Error("GhostSpawner: no pool for ghost type " +
                           std::to_string(static_cast<int>(type)));
        return;
    }
    // The drawn lane is as the side's opponent sees the board; the side's own phone mirrors
    // it, so both phones show the ghost in the same physical column.
    if (isLocalPlayer) laneIndex = LaneCount() - 1 - laneIndex;
    ghost->SetOnReachedTargetAction(isLocalPlayer ? onLocalBarrierDamaged
                                                  : onOpponentBarrierDamaged);
    // Position, type, callbacks and effects must be in place before InitGhost, which reads the
    // position and type and may at once remove a ghost that starts at its barrier.
    AdjustGhostInitPos(*ghost, sysRandom, laneIndex, isLocalPlayer, headStart);
    ghost->SetGhostType(type);
    ghost->SetupDependencies(effectsManager);
    ghost->InitGhost(*ghostData, laneIndex, isLocalPlayer ? -targetAbsPosition : targetAbsPosition,
                     lagDifference, isLocalPlayer);
    if (!ghost->gameObject().activeSelf()) return;  // it started on its barrier and is gone
    _laneManager->AddGhostOntoLane(ghost, laneIndex, isLocalPlayer);
    ghostSpawned.Invoke(*ghost);
}

Ghost* GhostSpawner::GetGhostFromPool(GhostType ghostType, Engine::SeededRandom& random) {
    std::vector<GhostObjectPool*> candidates;
    for (GhostObjectPool* pool : ghostObjectPools)
        if (pool && pool->representedGhostType == ghostType) candidates.push_back(pool);
    if (candidates.empty()) return nullptr;
    GhostObjectPool* chosen = candidates.front();
    // A single candidate is taken without a draw, so the number of pools per type affects the
    // random sequence and must match on both phones.
    if (candidates.size() > 1)
        chosen = candidates[static_cast<size_t>(
            random.Next(0, static_cast<int32_t>(candidates.size())))];
    return chosen->GetObjectComponent();
}

// The offset covers the portal's x plus or minus ghostOffsetAbsX. With an offset of 0.3 and a draw
// of 75 the spread is 0.45, which puts a local ghost 0.15 to the right and an opponent's 0.15 to
// the left.
void GhostSpawner::AdjustGhostInitPos(Ghost& ghost, Engine::SeededRandom& random, int laneIndex,
                                      bool isLocalPlayer, float headStart) {
    Engine::Transform* portal = _laneManager->GetLaneTransform(laneIndex);
    Engine::Vector3 p = portal ? portal->position() : Engine::Vector3{};
    int r = random.Next(100);
    float spread = static_cast<float>(r) / 100.0f * 2.0f * ghostOffsetAbsX;
    // Mirror images, so the two phones agree on the physical offset.
    float x = isLocalPlayer ? p.x - ghostOffsetAbsX + spread : p.x + ghostOffsetAbsX - spread;
    float y = p.y;
    float barrierY = static_cast<float>(isLocalPlayer ? -targetAbsPosition : targetAbsPosition);
    // The head start is a fraction of the path: from y 0 towards -20, 0.25 starts the ghost at -5.
    if (headStart > 0.0f) y = y + (barrierY - y) * headStart;
    ghost.transform().SetPosition(Engine::Vector3(x, y, 0.0f));
}

// --- Freeze -----------------------------------------------------------------------------

void GhostSpawner::OnQuantumFreezeActivated(float duration, bool activateOnLocalPlayerLanes) {
    Engine::CoroutineHandle& timer =
        activateOnLocalPlayerLanes ? _localBlockTimer : _opponentBlockTimer;
    // A new freeze replaces the remaining time instead of adding to it: 5 seconds, renewed after
    // 3, end at 8. Were the old timer left running, it would lift the block at 5.
    StopCoroutine(timer);
    (activateOnLocalPlayerLanes ? _localSpawnBlocked : _opponentSpawnBlocked) = true;
    timer = StartCoroutine(IeSpawnBlock(activateOnLocalPlayerLanes, duration));
}

Engine::Coroutine GhostSpawner::IeSpawnBlock(bool isLocalPlayer, float duration) {
    co_await Engine::WaitForSeconds{duration};
    (isLocalPlayer ? _localSpawnBlocked : _opponentSpawnBlocked) = false;
}

}  // namespace Corvane::Gameplay
