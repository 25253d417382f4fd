#pragma once
// Puts every ghost on the board, for both sides. Base waves come from the authored wave table,
// drawn from one seeded generator per side (seeded with that side's ready time, so both phones
// draw the same ghosts in the same order); sent-over ghosts come from the other player's combos,
// queued per side, spaced out and drawn from a generator seeded with the message's server
// stamp. A freeze blocks one side's spawning for a while.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SeededRandom.h"
#include "game/match/board/GhostDataScriptable.h"
#include "game/match/board/GhostSpawnScriptable.h"
#include "game/match/board/GhostType.h"
#include "game/match/board/INetworkTime.h"
#include "game/match/board/MatchMessageInfo.h"

namespace Corvane::Gameplay::Units {
class Ghost;
class IGhostEffects;
}  // namespace Corvane::Gameplay::Units
namespace Corvane::Gameplay::Scene {
class GameScene;
}

namespace Corvane::Gameplay {

class GhostObjectPool;
class IGhostSendOverEffect;
class LaneManager;

// One queued sent-over message.
struct GhostSpawnDetail {
    uint8_t ghostAmount = 1;
    float spawnDelay = 0.0f;  // seconds after the side's previous message
    MatchMessageInfo photonMessageInfo;
    float msgLagTime = 0.0f;  // seconds the message took to arrive
};

class GhostSpawner : public Engine::Component {
  public:
    using Ghost = Units::Ghost;

    std::shared_ptr<const Scriptable::GhostDataScriptable> ghostData;
    std::shared_ptr<const Scriptable::GhostSpawnScriptable> ghostSpawnScriptableData;
    IGhostSendOverEffect* localGhostSendOverEffect = nullptr;
    IGhostSendOverEffect* opponentGhostSendOverEffect = nullptr;
    int minComboForGhostSendOver = 1;
    float preSpawnDelay = 0.0f;  // not used
    float spawnIntervalDelay = 1.0f;
    int targetAbsPosition = 20;
    float ghostOffsetAbsX = 0.2f;
    std::vector<GhostObjectPool*> ghostObjectPools;
    Units::IGhostEffects* effectsManager = nullptr;
    INetworkTime* networkTime = &LocalNetworkTime::Default();

    // Hand-over points, filled by the systems that own those effects.
    std::function<void(bool rightSideOfBarrier)> onLocalBarrierDamaged;
    std::function<void(bool rightSideOfBarrier)> onOpponentBarrierDamaged;
    std::function<void(double startTime, double now)> startCountdownTimer;
    // Sends "GhostSendOverBehaviour" to all players; unset, the message runs locally at once.
    std::function<void(uint8_t ghostAmount)> sendGhostSendOverMessage;
    // Raised for every ghost put on the board (presentation, replays, tests).
    Engine::Event<Ghost&> ghostSpawned;

    double OpponentReadyTime = 0.0;
    double LocalPlayerReadyTime = 0.0;

    void Start() override;

    void OnGameReadyForSpawning();
    void OnQuantumFreezeActivated(float duration, bool activateOnLocalPlayerLanes);
    void GhostSendOverBehaviour(uint8_t ghostAmount, const MatchMessageInfo& info);
    void SpawnGhostAfterCombo(int comboCounter, bool isLocalPlayer);
    void SendOverGhost(uint8_t numberOfGhost);

    void SpawnWaveOfGhosts(Engine::SeededRandom& sysRandom, int spawnAmount, bool isLocalPlayer,
                           float lagDifference, const std::vector<int>* laneIndices = nullptr,
                           const std::vector<float>* progressOffset = nullptr);
    void SpawnGhostSingular(Engine::SeededRandom& sysRandom, bool isLocalPlayer, int laneIndex,
                            float lagDifference, float headStart);
    std::vector<int> GetRandomSpawnIndices(Engine::SeededRandom& sysRandom, int spawnAmount);
    Ghost* GetGhostFromPool(Units::GhostType ghostType, Engine::SeededRandom& random);
    void AdjustGhostInitPos(Ghost& ghost, Engine::SeededRandom& random, int laneIndex,
                            bool isLocalPlayer, float headStart);
    float RemainingSpawnDelayYieldNeeded(float currTimer, bool isLocalGhost) const;

    static int32_t SeedFromReadyTime(double readyTime);
    bool IsSpawnBlocked(bool isLocalPlayer) const {
        return isLocalPlayer ? _localSpawnBlocked : _opponentSpawnBlocked;
    }
    size_t QueuedSendOvers(bool isLocalPlayer) const {
        return (isLocalPlayer ? _ghostLocalSpawnQueue : _ghostOpponentSpawnQueue).size();
    }
    // Seconds of the start countdown (later ready time + 3), once spawning was asked for.
    double SpawnStartTime() const { return _spawnStartTime; }
    // Ghosts the finished combos of a side have sent so far (reports).
    int GhostsSentAfterCombos(bool isLocalPlayer) const {
        return isLocalPlayer ? _ghostsSentByLocal : _ghostsSentByOpponent;
    }

  private:
    bool IsGameOngoing() const;
    int LaneCount() const;
    Engine::Coroutine IeStartBaseWaves();
    Engine::Coroutine IeBaseWaveLoop(bool isLocalPlayer, Engine::SeededRandom random);
    Engine::Coroutine IeSpawnStep(Engine::SeededRandom& random, bool isLocalPlayer, float delay,
                                  int count);
    Engine::Coroutine IeSpawnQueueHandler(bool isLocalPlayer);
    Engine::Coroutine IeSpawnBlock(bool isLocalPlayer, float duration);

    bool _ghostDataMissing = false;
    LaneManager* _laneManager = nullptr;
    Scene::GameScene* _gameScene = nullptr;
    std::deque<GhostSpawnDetail> _ghostLocalSpawnQueue;
    std::deque<GhostSpawnDetail> _ghostOpponentSpawnQueue;
    double _lastLocalSpawnMsgTime = 0.0;
    double _lastOpponentSpawnMsgTime = 0.0;
    double _lastLocalSpawnSuccessTime = 0.0;
    double _lastOpponentSpawnSuccessTime = 0.0;
    bool _localSentOverSpawned = false;
    bool _opponentSentOverSpawned = false;
    Engine::CoroutineHandle _localQueueHandler, _opponentQueueHandler;
    bool _localSpawnBlocked = false;
    bool _opponentSpawnBlocked = false;
    Engine::CoroutineHandle _localBlockTimer, _opponentBlockTimer;
    Engine::CoroutineHandle _localBaseLoop, _opponentBaseLoop, _startBaseWaves;
    double _spawnStartTime = 0.0;
    int _ghostsSentByLocal = 0;
    int _ghostsSentByOpponent = 0;
};

}  // namespace Corvane::Gameplay
