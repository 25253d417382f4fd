/*
 * Keeps the board's lanes and answers which ghosts and patterns stand on them. The lanes are
 * gathered once from the children of portalTransforms, and a lane's index is its child position.
 * Ghosts enter through AddGhostOntoLane, which also hooks their death so that the lane drops its
 * reference. The kill and sweep methods first take a ghost off its lane and switch its object off
 * only if that worked. Movement effects and the pause handling reach the ghosts through the same
 * lane list.
 */
#include "game/match/board/LaneManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/SpawningLane.h"

namespace Corvane::Gameplay {

using Units::Ghost;

// The lanes must be collected first, because both the catalogue check and the pattern draw depend
// on them. A catalogue that is too small is only logged; the start goes on.
void LaneManager::Start() {
    CollectLanes();
    availableToRandomPatternInfos = patternCatalogue.allPatternsInfos;
    usedPatternInfos.clear();
    if (static_cast<int>(availableToRandomPatternInfos.size()) <= MaxLanes())
        Engine::Log::Warning("LaneManager: the pattern catalogue needs more entries than lanes");
    RandomizedAllLanePattern();
}

// Each child gets a slot whatever the lookup returns, so indices stay equal to child positions.
// That is why the other methods test a lane for null before using it.
void LaneManager::CollectLanes() {
    _spawningLanes.clear();
    if (portalTransforms) {
        for (int i = 0; i < portalTransforms->childCount(); ++i) {
            Engine::Transform* child = portalTransforms->GetChild(i);
            _spawningLanes.push_back(child->gameObject().GetComponent<SpawningLane>());
        }
    }
    // One empty string per lane, so that GetListOfPatternsOnMap can write by index without growing
    // the list.
    tempListOfPatternOnMap.assign(_spawningLanes.size(), std::string());
}

// Logs an error for a bad index or an empty slot. After a true result the pointer from GetLane can
// be used without another null test, and the callers here rely on that.
bool LaneManager::ValidateLane(int laneIndex) const {
    if (laneIndex < 0) {
        Engine::Log::Error("LaneManager: Lane Index less than 0");
        return false;
    }
    if (laneIndex >= MaxLanes() || !_spawningLanes[static_cast<size_t>(laneIndex)]) {
        Engine::Log::Error("LaneManager: Lane Index more than available lanes");
        return false;
    }
    return true;
}

// The quiet counterpart of ValidateLane: a bad index gives null without a log entry, so callers
// must test the result.
SpawningLane* LaneManager::GetLane(int laneIndex) const {
    if (laneIndex < 0 || laneIndex >= MaxLanes()) return nullptr;
    return _spawningLanes[static_cast<size_t>(laneIndex)];
}

// --- Queries ----------------------------------------------------------------------------

std::vector<int> LaneManager::GetLanesWithPattern(const std::string& patternString) const {
    std::vector<int> lanes;
    for (int i = 0; i < MaxLanes(); ++i)
        if (SpawningLane* lane = GetLane(i); lane && lane->IsPattern(patternString))
            lanes.push_back(i);
    return lanes;
}

std::string LaneManager::GetPatternStringFromLane(int laneIndex) const {
    SpawningLane* lane = GetLane(laneIndex);
    return lane ? lane->patternTypeString : std::string();
}

// Returns a reference to a member that the next call refills, so a caller that needs the names for
// longer must copy them. If the number of used patterns differs from the number of lanes, the list
// stays as the last successful call left it.
const std::vector<std::string>& LaneManager::GetListOfPatternsOnMap() {
    if (usedPatternInfos.size() != _spawningLanes.size()) {
        Engine::Log::Warning(
            "List of pattern on map and used pattern does not tally. Please check this bug");
        return tempListOfPatternOnMap;
    }
    for (size_t i = 0; i < usedPatternInfos.size(); ++i)
        tempListOfPatternOnMap[i] = usedPatternInfos[i].patternCategoryName;
    return tempListOfPatternOnMap;
}

bool LaneManager::HasGhostOnLane(int laneIndex, bool isLocalGhost) const {
    if (!ValidateLane(laneIndex)) return false;
    return GetLane(laneIndex)->GetNumberOfGhosts(isLocalGhost) > 0;
}

Ghost* LaneManager::GetGhostFromLane(int laneIndex, bool isLocalGhost, bool includeTargeted) const {
    if (!ValidateLane(laneIndex)) return nullptr;
    return GetLane(laneIndex)->GetClosestGhost(isLocalGhost, includeTargeted);
}

Ghost* LaneManager::GetGhostFromLane(int laneIndex, bool isLocalGhost, int ghostOrder) const {
    if (!ValidateLane(laneIndex)) return nullptr;
    return GetLane(laneIndex)->GetGhost(ghostOrder, isLocalGhost);
}

int LaneManager::TotalNumberOfGhosts(bool fromLocalPlayer) const {
    int total = 0;
    for (SpawningLane* lane : _spawningLanes)
        if (lane) total += lane->GetNumberOfGhosts(fromLocalPlayer);
    return total;
}

// Joins the lanes in index order into a separate vector, so removing ghosts from their lanes later
// does not disturb a loop over the result.
std::vector<Ghost*> LaneManager::GetAllGhosts(bool fromLocalPlayer) const {
    std::vector<Ghost*> all;
    if (TotalNumberOfGhosts(fromLocalPlayer) == 0) return all;
    for (SpawningLane* lane : _spawningLanes) {
        if (!lane || lane->GetNumberOfGhosts(fromLocalPlayer) == 0) continue;
        const auto& list = lane->GetAllGhosts(fromLocalPlayer);
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

// Picks at most ghostCap ghosts, starting with the first ones in lane order. With a cap of 1 and
// ghosts at progress 0.3 and then 0.7, the local side ends with the one at 0.7, while the other
// side keeps the one at 0.3.
std::vector<Ghost*> LaneManager::GetNearestGhostList(int ghostCap, bool fromLocalPlayer) const {
    if (TotalNumberOfGhosts(fromLocalPlayer) == 0) return {};
    std::vector<Ghost*> candidates = GetAllGhosts(fromLocalPlayer);
    // A negative cap would turn into a huge size in the cast below; as 0 it yields an empty list.
    if (ghostCap < 0) ghostCap = 0;
    if (static_cast<int>(candidates.size()) < ghostCap) return candidates;
    std::vector<Ghost*> slots(static_cast<size_t>(ghostCap), nullptr);
    for (size_t i = 0; i < candidates.size(); ++i) {
        Ghost* candidate = candidates[i];
        if (i < slots.size()) {
            slots[i] = candidate;
            continue;
        }
        for (Ghost*& slot : slots) {
            if (!slot) {
                slot = candidate;
                break;
            }
            if (slot->MovementProgress() < candidate->MovementProgress()) {
                // Only the local side favours the ghosts nearest the barrier.
                if (candidate->IsLocalGhost) slot = candidate;
                break;
            }
        }
    }
    std::erase(slots, nullptr);
    return slots;
}

Engine::Transform* LaneManager::GetLaneTransform(int laneIndex) const {
    // This test has to come before the clamp, whose upper bound would be -1 without lanes, and
    // std::clamp requires the lower bound not to exceed the upper.
    if (_spawningLanes.empty()) return nullptr;
    // An index out of range is moved to the nearest edge lane instead of being refused, unlike in
    // GetLane.
    int clamped = std::clamp(laneIndex, 0, MaxLanes() - 1);
    SpawningLane* lane = _spawningLanes[static_cast<size_t>(clamped)];
    return lane ? &lane->transform() : nullptr;
}

// --- Bookkeeping ------------------------------------------------------------------------

void LaneManager::AddGhostOntoLane(Ghost* theGhost, int laneIndex, bool isLocalGhost) {
    if (!theGhost || !ValidateLane(laneIndex)) return;
    GetLane(laneIndex)->AddGhost(theGhost, isLocalGhost);
    // The action may run long after this call, so it holds a Ref and tests it on each kill instead
    // of relying on a plain this pointer.
    Engine::Ref<LaneManager> self(this);
    theGhost->SetOnKilledAction([self](Ghost& ghost) {
        if (LaneManager* manager = self.get()) manager->RemoveGhostReference(ghost);
    });
}

void LaneManager::RemoveGhostReference(Ghost& ghost) {
    RemoveGhostReference(ghost.LaneIndex, ghost.IsLocalGhost, ghost.SpawnInstanceId);
}

// The result tells whether the lane really held that ghost, and the kill methods depend on it to
// leave the object alone when nothing was removed.
bool LaneManager::RemoveGhostReference(int laneIndex, bool isLocalGhost, uint8_t spawnId) {
    if (!ValidateLane(laneIndex)) return false;
    return GetLane(laneIndex)->RemoveGhostById(spawnId, isLocalGhost);
}

bool LaneManager::KillGhostFromLane(int laneIndex, bool isLocalGhost) {
    if (!ValidateLane(laneIndex)) return false;
    SpawningLane* lane = GetLane(laneIndex);
    Ghost* ghost = lane->GetClosestGhost(isLocalGhost, false);
    if (ghost && lane->RemoveGhostById(ghost->SpawnInstanceId, isLocalGhost)) {
        ghost->gameObject().SetActive(false);
        return true;
    }
    Engine::Log::Info("No Ghost to remove");
    return false;
}

bool LaneManager::KillGhostFromLane(Ghost* theGhost) {
    if (theGhost && RemoveGhostReference(theGhost->LaneIndex, theGhost->IsLocalGhost,
                                         theGhost->SpawnInstanceId)) {
        theGhost->gameObject().SetActive(false);
        return true;
    }
    Engine::Log::Info("No Ghost to remove");
    return false;
}

bool LaneManager::KillGhostFromLane(int laneIndex, bool isLocalGhost, int order) {
    if (!ValidateLane(laneIndex)) return false;
    SpawningLane* lane = GetLane(laneIndex);
    // The pointer is taken before the removal, because the object must still be switched off once
    // the lane has let go of it.
    Ghost* ghost = lane->GetGhost(order, isLocalGhost);
    if (ghost && lane->RemoveGhostBySpawnOrder(order, isLocalGhost)) {
        ghost->gameObject().SetActive(false);
        return true;
    }
    Engine::Log::Info("No Ghost to remove");
    return false;
}

// Clears one side of a lane, either at once or as a moving line. True means that there were ghosts
// to aim at; with a step below 1 they disappear only later, while the coroutine runs.
bool LaneManager::DestroyAllGhostsFromLane(int laneIndex, bool targetLocalGhosts,
                                           float initialDelay, float clampedDistancePerFixedFrame) {
    if (!ValidateLane(laneIndex)) return false;
    SpawningLane* lane = GetLane(laneIndex);
    if (lane->GetNumberOfGhosts(targetLocalGhosts) == 0) return false;
    // A step of 1 or more would cover the whole lane in a single move, so no coroutine is needed.
    if (clampedDistancePerFixedFrame >= 1.0f) {
        // Works on a copy, since RemoveGhostById changes the lane's own list during the loop.
        std::vector<Ghost*> ghosts = lane->GetAllGhosts(targetLocalGhosts);
        for (size_t i = ghosts.size(); i-- > 0;)
            if (lane->RemoveGhostById(ghosts[i]->SpawnInstanceId, targetLocalGhosts))
                ghosts[i]->gameObject().SetActive(false);
        return true;
    }
    StartCoroutine(
        IeSweepLane(laneIndex, targetLocalGhosts, initialDelay, clampedDistancePerFixedFrame));
    return true;
}

Engine::Coroutine LaneManager::IeSweepLane(int laneIndex, bool targetLocalGhosts,
                                           float initialDelay, float clampedDistancePerFixedFrame) {
    if (initialDelay > 0.0f) co_await Engine::WaitForSeconds{initialDelay};
    // The line runs from the barrier (1) toward the portal (0); ghosts arriving meanwhile are
    // swept too, because the live list is read on every step.
    float line = 1.0f;
    // With a step of 0.25 the line stands at 1, 0.75, 0.5, 0.25 and 0, one position per fixed
    // update, so a ghost waiting at 0.6 goes on the third.
    while (line >= 0.0f) {
        co_await Engine::WaitForFixedUpdate{};
        // Looked up again after each wait rather than kept across it, so a lane that has gone ends
        // the sweep.
        SpawningLane* lane = GetLane(laneIndex);
        if (!lane) co_return;
        std::vector<Ghost*> ghosts = lane->GetAllGhosts(targetLocalGhosts);
        for (size_t i = ghosts.size(); i-- > 0;) {
            Ghost* ghost = ghosts[i];
            if (ghost->MovementProgress() >= line &&
                lane->RemoveGhostById(ghost->SpawnInstanceId, targetLocalGhosts))
                ghost->gameObject().SetActive(false);
        }
        // A line that never moves toward the portal would sweep forever.
        if (clampedDistancePerFixedFrame <= 0.0f) co_return;
        line -= clampedDistancePerFixedFrame;
    }
}

bool LaneManager::DestroySpecificGhosts(bool targetLocalGhosts, int ghostCap, float initialDelay,
                                        float clampedDistancePerFixedFrame) {
    (void)initialDelay;  // there is no delayed form
    std::vector<Ghost*> nearest = GetNearestGhostList(ghostCap, targetLocalGhosts);
    if (clampedDistancePerFixedFrame < 1.0f) return true;
    // The chosen ghosts may stand in different lanes, so each is removed through its own lane
    // index.
    for (size_t i = nearest.size(); i-- > 0;) {
        Ghost* ghost = nearest[i];
        if (RemoveGhostReference(ghost->LaneIndex, ghost->IsLocalGhost, ghost->SpawnInstanceId))
            ghost->gameObject().SetActive(false);
    }
    return true;
}

// --- Movement effects -------------------------------------------------------------------

MovementEffectParam LaneManager::MakeEffect(float movementMultiplier, float effectDuration,
                                            float offsetTime) const {
    MovementEffectParam effect;
    // With an offset of 0.5 seconds the start is dated back by half a second, so an effect of 3
    // seconds has 2.5 left from now. The duration itself stays unchanged.
    effect.effectStartTimeTicks = Engine::Time::WallClockTicks();
    // A replayed power-up started earlier on the other phone; end it at about the same moment.
    if (offsetTime > 0.0f)
        effect.effectStartTimeTicks -= static_cast<int64_t>(std::floor(
            static_cast<double>(offsetTime) * static_cast<double>(Engine::TicksPerSecond)));
    effect.effectDuration = effectDuration;
    effect.movementMultiplier = movementMultiplier;
    return effect;
}

void LaneManager::ApplyMovementEffectToAll(int laneIndex, bool isLocalGhost,
                                           float movementMultiplier, float effectDuration,
                                           float offsetTime, Core::WeaponType weaponType) {
    SpawningLane* lane = GetLane(laneIndex);
    if (!lane) return;
    lane->ApplyMovementEffectToAllGhosts(
        isLocalGhost, MakeEffect(movementMultiplier, effectDuration, offsetTime), weaponType);
}

void LaneManager::ApplyMovementEffectToSpecific(bool isLocalGhost, float movementMultiplier,
                                                float effectDuration, float offsetTime,
                                                Core::WeaponType weaponType, int ghostCap) {
    // Built once before the loop, so all chosen ghosts share the same start tick.
    MovementEffectParam effect = MakeEffect(movementMultiplier, effectDuration, offsetTime);
    // Default is replaced for the visual only; the movement effect itself carries no weapon type.
    Core::WeaponType shown =
        weaponType == Core::WeaponType::Default ? Core::WeaponType::TimeLag : weaponType;
    for (Ghost* ghost : GetNearestGhostList(ghostCap, isLocalGhost)) {
        ghost->AddMovementEffect(effect);
        ghost->ActivatePowerUpUnitEffect(shown, effectDuration);
    }
}

// --- Pause ------------------------------------------------------------------------------

void LaneManager::OnApplicationPause(bool pauseStatus) {
    ApplicationPauseCheckBehaviour(pauseStatus);
}

// On pause it records the wall clock, the network time and the ghosts' positions. On resume it
// asks for a fresh stamp and leaves the correction to a coroutine, since the new time may take
// some frames to arrive.
void LaneManager::ApplicationPauseCheckBehaviour(bool pauseStatus) {
    if (pauseStatus) {
        // A resume still waiting for the clock must not go on and shift the ghosts during the new
        // pause.
        StopCoroutine(_resumeCoroutine);
        _prevPauseTime = Engine::Time::WallClockTicks();
        _pausedPhotonNetworkTime = networkTime->Time();
        for (SpawningLane* lane : _spawningLanes)
            if (lane) lane->CacheGhostYPos();
        return;
    }
    // Zero marks that no pause is pending; IeResumeAfterPause sets it back once it has used the
    // value.
    if (_prevPauseTime == 0) return;  // resumed without a recorded pause
    networkTime->FetchServerTimestamp();
    StopCoroutine(_resumeCoroutine);
    _resumeCoroutine = StartCoroutine(IeResumeAfterPause());
}

// Waits until the network time is above zero and differs from the value noted at the pause by at
// least 0.0001 seconds. Stamps count whole milliseconds, so a single tick is enough; if the time
// has already moved, no frame is spent waiting.
Engine::Coroutine LaneManager::IeResumeAfterPause() {
    // The network time only tells that the clock has been refreshed; the pause length comes
    // from the local wall clock.
    while (networkTime->Time() <= 0.00001 ||
           std::fabs(networkTime->Time() - _pausedPhotonNetworkTime) < 0.0001)
        co_await Engine::NextFrame{};
    // Measured after the wait, so the frames spent waiting for the clock count as part of the
    // pause. It must be read before the next line clears the start.
    int64_t pauseTicks = Engine::Time::WallClockTicks() - _prevPauseTime;
    _prevPauseTime = 0;
    for (SpawningLane* lane : _spawningLanes)
        if (lane) lane->ReadjustGhostOnUnpause(pauseTicks);
}

}  // namespace Corvane::Gameplay
