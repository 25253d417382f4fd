// The lane-pattern half of LaneManager: drawing patterns from the pool and forcing them.

#include <algorithm>

#include "engine/core/EngineRandom.h"
#include "engine/core/Log.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SpawningLane.h"

namespace Corvane::Gameplay {

namespace {

using PatternsInfo = PatternRecognition::PatternsInfo;

// Gives the first exact match, or end(). The list is taken non-const so that callers can erase
// through the result; a push or erase on the same list can invalidate it.
auto FindByName(std::vector<PatternsInfo>& list, const std::string& name) {
    return std::find_if(list.begin(), list.end(),
                        [&](const PatternsInfo& p) { return p.patternCategoryName == name; });
}

// A sprite only serves to find an entry. Moves between the two lists still go by category name.
auto FindBySprite(std::vector<PatternsInfo>& list, const std::string& sprite) {
    return std::find_if(list.begin(), list.end(),
                        [&](const PatternsInfo& p) { return p.patternSprite == sprite; });
}

}  // namespace

// Works in two passes: the first puts the patterns of all lanes back into the pool, the second
// draws for each lane in index order. A lane can therefore get the pattern it had before. A lane
// without a drawn pattern has no used entry, so it returns nothing.
void LaneManager::RandomizedAllLanePattern() {
    for (SpawningLane* lane : _spawningLanes)
        if (lane) AddPatternToRandomization(lane->patternTypeString);
    // Each drawn entry leaves the pool, so the lanes get distinct patterns.
    for (int i = 0; i < MaxLanes(); ++i)
        SetLaneRandomizedPatternWithWeight(i);
}

void LaneManager::RandomizeSpecificLanePattern(int laneIndex) {
    if (!ValidateLane(laneIndex)) return;
    SetLaneRandomizedPatternWithWeight(laneIndex);
}

// Draws one pool entry, shows it on the lane and moves it to usedPatternInfos. With an empty pool
// the lane keeps what it shows.
void LaneManager::SetLaneRandomizedPatternWithWeight(int laneIndex) {
    SpawningLane* lane = GetLane(laneIndex);
    if (!lane || availableToRandomPatternInfos.empty()) return;
    const PatternsInfo* chosen = nullptr;
    if (patternCatalogue.turnOnPatternWeightage) {
        float sum = 0.0f;
        for (const PatternsInfo& p : availableToRandomPatternInfos)
            sum += p.randomWeightage;
        // Weights are shares of their sum. With weights 1 and 3 the sum is 4, and r = 2.5 passes
        // the running total 1 and stops at 4, taking the second entry. An entry of weight 0 is not
        // picked, because it does not raise the running total. If all weights are 0, nothing is
        // chosen.
        float r = Engine::EngineRandom::Range(0.0f, sum);
        float running = 0.0f;
        for (const PatternsInfo& p : availableToRandomPatternInfos) {
            running += p.randomWeightage;
            if (r < running) {
                chosen = &p;
                break;
            }
        }
        if (!chosen) return;  // r landed exactly on the sum
    } else {
        // The index is used unchecked, so this relies on the integer Range leaving out its upper
        // bound.
        int index =
            Engine::EngineRandom::Range(0, static_cast<int>(availableToRandomPatternInfos.size()));
        chosen = &availableToRandomPatternInfos[static_cast<size_t>(index)];
    }
    // chosen points into the pool, and the removal below erases that entry, so it must not be read
    // after that call.
    std::string name = chosen->patternCategoryName;
    lane->SetPattern(name, chosen->patternSprite);
    RemovePatternToRandomization(name, true);
}

// Moves one used entry back to the pool. A name that is not among the used ones is ignored.
void LaneManager::AddPatternToRandomization(const std::string& patternName) {
    auto used = FindByName(usedPatternInfos, patternName);
    if (used == usedPatternInfos.end()) return;
    // A pattern forced onto all lanes has one used copy per lane. With three lanes, the first call
    // pools the entry and drops a copy, and the next two find it pooled and only drop theirs, so
    // the pool ends with one.
    if (FindByName(availableToRandomPatternInfos, patternName) ==
        availableToRandomPatternInfos.end())
        availableToRandomPatternInfos.push_back(*used);
    usedPatternInfos.erase(used);
}

// The reverse move. With addPatternInfo false the entry leaves the pool without being recorded as
// used, which lets ForceSetLanePattern add its own copies when it covers all lanes.
void LaneManager::RemovePatternToRandomization(const std::string& patternName,
                                               bool addPatternInfo) {
    auto pooled = FindByName(availableToRandomPatternInfos, patternName);
    if (pooled == availableToRandomPatternInfos.end()) return;
    if (addPatternInfo) usedPatternInfos.push_back(*pooled);
    availableToRandomPatternInfos.erase(pooled);
}

void LaneManager::ReturnAllLanePatternsToPool() {
    for (SpawningLane* lane : _spawningLanes)
        if (lane) AddPatternToRandomization(lane->patternTypeString);
}

void LaneManager::ForceSetLanePattern(const std::string& patternName, int laneIndex) {
    PatternsInfo entry;
    if (auto pooled = FindByName(availableToRandomPatternInfos, patternName);
        pooled != availableToRandomPatternInfos.end()) {
        // Returning patterns can reallocate the pool and invalidate pooled, so the entry is looked
        // up again afterwards.
        ReturnAllLanePatternsToPool();
        entry = *FindByName(availableToRandomPatternInfos, patternName);
    } else if (auto used = FindByName(usedPatternInfos, patternName);
               used != usedPatternInfos.end()) {
        // Copied first, because the return below can erase this used entry. If it went to the
        // pool, the removal after the branches takes it out again.
        entry = *used;
        ReturnAllLanePatternsToPool();
    } else {
        // An unknown name ends here before any lane or list has changed.
        Engine::Log::Error("No pattern info found for pattern name " + patternName);
        return;
    }
    RemovePatternToRandomization(entry.patternCategoryName, false);
    if (SpawningLane* lane = GetLane(laneIndex)) {
        lane->SetPattern(entry.patternCategoryName, entry.patternSprite);
        return;
    }
    // Reached when GetLane gives no lane for the index; the pattern then goes onto all lanes.
    for (SpawningLane* lane : _spawningLanes) {
        if (!lane) continue;
        usedPatternInfos.push_back(entry);
        lane->SetPattern(entry.patternCategoryName, entry.patternSprite);
    }
}

void LaneManager::ForceSetLanePatternBySprite(const std::string& patternSprite, int laneIndex) {
    PatternsInfo entry;
    if (auto pooled = FindBySprite(availableToRandomPatternInfos, patternSprite);
        pooled != availableToRandomPatternInfos.end()) {
        // Copied because the removal on the next line erases the pooled entry.
        entry = *pooled;
        RemovePatternToRandomization(entry.patternCategoryName, true);
    } else if (auto used = FindBySprite(usedPatternInfos, patternSprite);
               used != usedPatternInfos.end()) {
        entry = *used;
    } else {
        Engine::Log::Error("No pattern info found for pattern");
        return;
    }
    if (SpawningLane* lane = GetLane(laneIndex)) {
        lane->SetPattern(entry.patternCategoryName, entry.patternSprite);
        return;
    }
    for (SpawningLane* lane : _spawningLanes)
        if (lane) lane->SetPattern(entry.patternCategoryName, entry.patternSprite);
}

}  // namespace Corvane::Gameplay
