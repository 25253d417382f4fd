#pragma once
// Owner of the board's lanes. It keeps the pool lane patterns are drawn from (each phone draws
// its own with the unseeded engine random source; patterns never cross the network), answers
// which ghosts stand where for shooting, power-ups and the bot, removes ghosts, applies
// movement effects, and moves ghosts to where they should be after the app was paused.
//
// Between operations every catalogue entry is either in usedPatternInfos (shown on a lane) or
// in availableToRandomPatternInfos (may be drawn), except while one pattern is forced onto all
// lanes.

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "game/match/board/INetworkTime.h"
#include "game/match/board/MovementEffectParam.h"
#include "game/recognition/PatternsInfo.h"

namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Corvane::Gameplay {

class SpawningLane;

// The catalogue entries the lanes draw from, in catalogue order.
struct LanePatternCatalogue {
    std::vector<PatternRecognition::PatternsInfo> allPatternsInfos;
    bool turnOnPatternWeightage = false;
};

class LaneManager : public Engine::Component {
  public:
    using Ghost = Units::Ghost;
    using PatternsInfo = PatternRecognition::PatternsInfo;

    Engine::Transform* portalTransforms = nullptr;  // children, in order, are the lanes
    LanePatternCatalogue patternCatalogue;
    INetworkTime* networkTime = &LocalNetworkTime::Default();

    std::vector<PatternsInfo> usedPatternInfos;
    std::vector<PatternsInfo> availableToRandomPatternInfos;
    std::vector<std::string> tempListOfPatternOnMap;

    void Start() override;
    // Sizes the lanes from portalTransforms; Start does it, tests may call it earlier.
    void CollectLanes();

    // --- Queries (untargeted ghosts only, unless a parameter says otherwise) ---
    int MaxLanes() const { return static_cast<int>(_spawningLanes.size()); }
    std::vector<int> GetLanesWithPattern(const std::string& patternString) const;
    std::string GetPatternStringFromLane(int laneIndex) const;
    const std::vector<std::string>& GetListOfPatternsOnMap();
    bool HasGhostOnLane(int laneIndex, bool isLocalGhost) const;
    Ghost* GetGhostFromLane(int laneIndex, bool isLocalGhost, bool includeTargeted = false) const;
    Ghost* GetGhostFromLane(int laneIndex, bool isLocalGhost, int ghostOrder) const;
    int TotalNumberOfGhosts(bool fromLocalPlayer) const;
    std::vector<Ghost*> GetAllGhosts(bool fromLocalPlayer) const;
    std::vector<Ghost*> GetNearestGhostList(int ghostCap, bool fromLocalPlayer) const;
    Engine::Transform* GetLaneTransform(int laneIndex) const;
    SpawningLane* GetLane(int laneIndex) const;

    // --- Bookkeeping ---
    void AddGhostOntoLane(Ghost* theGhost, int laneIndex, bool isLocalGhost);
    void RemoveGhostReference(Ghost& ghost);
    bool RemoveGhostReference(int laneIndex, bool isLocalGhost, uint8_t spawnId);
    bool KillGhostFromLane(int laneIndex, bool isLocalGhost);
    bool KillGhostFromLane(Ghost* theGhost);
    bool KillGhostFromLane(int laneIndex, bool isLocalGhost, int order);
    bool DestroyAllGhostsFromLane(int laneIndex, bool targetLocalGhosts, float initialDelay = 0.0f,
                                  float clampedDistancePerFixedFrame = 1.0f);
    bool DestroySpecificGhosts(bool targetLocalGhosts, int ghostCap, float initialDelay = 0.0f,
                               float clampedDistancePerFixedFrame = 1.0f);

    // --- Movement effects ---
    void ApplyMovementEffectToAll(int laneIndex, bool isLocalGhost, float movementMultiplier,
                                  float effectDuration, float offsetTime = 0.0f,
                                  Core::WeaponType weaponType = Core::WeaponType::Default);
    void ApplyMovementEffectToSpecific(bool isLocalGhost, float movementMultiplier,
                                       float effectDuration, float offsetTime = 0.0f,
                                       Core::WeaponType weaponType = Core::WeaponType::Default,
                                       int ghostCap = 0);

    // --- Patterns ---
    void RandomizedAllLanePattern();
    void RandomizeSpecificLanePattern(int laneIndex);
    void SetLaneRandomizedPatternWithWeight(int laneIndex);
    void AddPatternToRandomization(const std::string& patternName);
    void RemovePatternToRandomization(const std::string& patternName, bool addPatternInfo = true);
    void ForceSetLanePattern(const std::string& patternName, int laneIndex = -1);
    void ForceSetLanePatternBySprite(const std::string& patternSprite, int laneIndex = -1);

    // --- Pause ---
    void OnApplicationPause(bool pauseStatus) override;
    void ApplicationPauseCheckBehaviour(bool pauseStatus);

  private:
    bool ValidateLane(int laneIndex) const;
    Engine::Coroutine IeSweepLane(int laneIndex, bool targetLocalGhosts, float initialDelay,
                                  float clampedDistancePerFixedFrame);
    Engine::Coroutine IeResumeAfterPause();
    void ReturnAllLanePatternsToPool();
    MovementEffectParam MakeEffect(float movementMultiplier, float effectDuration,
                                   float offsetTime) const;

    std::vector<SpawningLane*> _spawningLanes;
    int64_t _prevPauseTime = 0;
    double _pausedPhotonNetworkTime = 0.0;
    Engine::CoroutineHandle _resumeCoroutine;
};

}  // namespace Corvane::Gameplay
