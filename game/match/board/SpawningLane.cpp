/*
 * Keeps the ghosts of one lane in two lists, one per side, and passes pause, resume and movement
 * effects on to them. Most methods pick the list by isLocalGhost, while the pause and resume calls
 * walk both. The lists hold plain pointers, and removing a ghost only drops the pointer. Since
 * ghosts can leave a list while it is being walked, the effect and resume calls walk copies.
 */
#include "game/match/board/SpawningLane.h"

#include <algorithm>

#include "game/match/board/Ghost.h"

namespace Corvane::Gameplay {

using Units::Ghost;

void SpawningLane::AddGhost(Ghost* ghost, bool isLocalGhost) {
    if (!ghost) return;
    // Id 255 is not handed out. The ghost that gets 254 leaves the counter at 255, and the next
    // add resets it and gives 0.
    if (_ghostIndexCounter == 255) _ghostIndexCounter = 0;
    ghost->SetSpawnId(_ghostIndexCounter);
    ++_ghostIndexCounter;
    ListOf(isLocalGhost).push_back(ghost);
}

// The order is the current position in the list, not a lasting number. After the ghost at 0 is
// removed, the one that was at 1 answers to 0.
Ghost* SpawningLane::GetGhost(int order, bool isLocalGhost) const {
    const auto& list = ListOf(isLocalGhost);
    if (list.empty() || order < 0 || static_cast<size_t>(order) >= list.size()) return nullptr;
    return list[static_cast<size_t>(order)];
}

Ghost* SpawningLane::GetClosestGhost(bool isLocalGhost, bool includeTargeted) const {
    Ghost* best = nullptr;
    float bestProgress = 0.0f;
    for (Ghost* g : ListOf(isLocalGhost)) {
        if (!includeTargeted && g->Targeted) continue;
        float progress = g->MovementProgress();
        // The first candidate is taken whatever its progress. On a tie the ghost added earlier
        // stays, as only a strictly greater value replaces it. If none qualifies, the result is
        // null.
        if (!best || progress > bestProgress) {
            best = g;
            bestProgress = progress;
        }
    }
    return best;
}

int SpawningLane::GetNumberOfGhosts(bool isLocalGhost, bool includeTargeted) const {
    const auto& list = ListOf(isLocalGhost);
    if (includeTargeted) return static_cast<int>(list.size());
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const Ghost* g) { return !g->Targeted; }));
}

const std::vector<Ghost*>& SpawningLane::GetAllGhosts(bool isLocalGhost) const {
    return ListOf(isLocalGhost);
}

bool SpawningLane::RemoveGhostBySpawnOrder(int order, bool isLocalGhost) {
    auto& list = ListOf(isLocalGhost);
    if (order < 0 || static_cast<size_t>(order) >= list.size()) return false;
    list.erase(list.begin() + order);
    return true;
}

// Ids repeat, so the search is kept to one side's list and drops the first match only.
bool SpawningLane::RemoveGhostById(uint8_t spawnId, bool isLocalGhost) {
    auto& list = ListOf(isLocalGhost);
    auto it = std::find_if(list.begin(), list.end(),
                           [spawnId](const Ghost* g) { return g->HasSpawnId(spawnId); });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void SpawningLane::SetPattern(const std::string& pattern, const std::string& sprite) {
    patternTypeString = pattern;
    spriteRenderer = sprite;
}

void SpawningLane::CacheGhostYPos() {
    for (Ghost* g : _localGhosts)
        g->PrePauseCachedPosition();
    for (Ghost* g : _oppositeGhosts)
        g->PrePauseCachedPosition();
}

void SpawningLane::ApplyMovementEffectToAllGhosts(bool isLocalGhost,
                                                  const MovementEffectParam& effect,
                                                  Core::WeaponType weaponType) {
    // A plain timed slow (the stunner) shows the slow-down visual.
    Core::WeaponType shown =
        weaponType == Core::WeaponType::Default ? Core::WeaponType::TimeLag : weaponType;
    std::vector<Ghost*> ghosts = ListOf(isLocalGhost);
    for (Ghost* g : ghosts) {
        // The same effect, start stamp included, goes to each ghost, so EndTicks is equal for all
        // of them.
        g->AddMovementEffect(effect);
        g->ActivatePowerUpUnitEffect(shown, effect.effectDuration);
    }
}

void SpawningLane::ReadjustGhostOnUnpause(int64_t timeDiffInTicks) {
    // A ghost that reaches its barrier here leaves the list, so walk copies.
    std::vector<Ghost*> local = _localGhosts;
    for (Ghost* g : local)
        g->AppResumePosSync(timeDiffInTicks);
    // Copied only after the local ghosts are done, so a ghost that left this list during that walk
    // is not visited.
    std::vector<Ghost*> opposite = _oppositeGhosts;
    for (Ghost* g : opposite)
        g->AppResumePosSync(timeDiffInTicks);
}

}  // namespace Corvane::Gameplay
