// The sent-over half of GhostSpawner: ghosts that a finished combo sends to the other side.

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/IGhostSendOverEffect.h"
#include "game/match/board/LaneManager.h"

namespace Corvane::Gameplay {

// Turns a finished combo into ghosts on the other player's side. A local combo travels as a
// message through SendOverGhost, a bot's combo goes straight to GhostSendOverBehaviour, and both
// end as an entry in one of two queues, one for each side. One coroutine per side empties its
// queue, holding entries back during a freeze and spacing the waves by spawnIntervalDelay. Lanes,
// head starts and the wave itself draw from one generator seeded with the message stamp, so the
// order of the draws must not change.
void GhostSpawner::SpawnGhostAfterCombo(int comboCounter, bool isLocalPlayer) {
    if (comboCounter <= minComboForGhostSendOver) {
        Engine::Log::Info("User has not reached required minimum combo for send over");
        return;
    }
    // Only the steps above the minimum count: with a minimum of 1, a combo of 4 sends 3 ghosts.
    // The cap of 255 keeps the casts to uint8_t below from wrapping.
    int n = std::min(comboCounter - minComboForGhostSendOver, 255);
    (isLocalPlayer ? _ghostsSentByLocal : _ghostsSentByOpponent) += n;
    if (isLocalPlayer) {
        SendOverGhost(static_cast<uint8_t>(n));
        return;
    }
    // A bot's combo: no sender, so the ghosts go to the local side.
    MatchMessageInfo info;
    info.serverTimestamp = networkTime->ServerTimestamp();
    GhostSendOverBehaviour(static_cast<uint8_t>(n), info);
}

void GhostSpawner::SendOverGhost(uint8_t numberOfGhost) {
    uint8_t amount = numberOfGhost == 0 ? 1 : numberOfGhost;
    if (sendGhostSendOverMessage) {
        sendGhostSendOverMessage(amount);
        return;
    }
    // Without a room a message to all players runs here at once, as the sender's own copy.
    MatchMessageInfo info;
    info.hasSender = true;
    info.senderIsLocal = true;
    info.serverTimestamp = networkTime->ServerTimestamp();
    GhostSendOverBehaviour(amount, info);
}

void GhostSpawner::GhostSendOverBehaviour(uint8_t ghostAmount, const MatchMessageInfo& info) {
    // Another phone's combos are only seen as its messages (a bot's come through the call above).
    if (info.hasSender && !info.senderIsLocal) _ghostsSentByOpponent += ghostAmount;
    if (_ghostDataMissing) return;
    // A message without a sender is a bot's and, like another phone's, lands on the local side;
    // the local player's own copy goes to the opponent side.
    const bool toLocalSide = !info.hasSender || !info.senderIsLocal;
    auto& queue = toLocalSide ? _ghostLocalSpawnQueue : _ghostOpponentSpawnQueue;
    double& lastMsgTime = toLocalSide ? _lastLocalSpawnMsgTime : _lastOpponentSpawnMsgTime;

    GhostSpawnDetail detail;
    detail.ghostAmount = ghostAmount;
    detail.photonMessageInfo = info;
    detail.msgLagTime = static_cast<float>(networkTime->Time() - info.SentServerTime());
    // Keeps the sender's rhythm: while the earlier message still waits, stamps of 100.0 and 100.4
    // seconds give a delay of 0.4. This must read lastMsgTime before the end of the method
    // overwrites it.
    if (!queue.empty()) detail.spawnDelay = static_cast<float>(info.SentServerTime() - lastMsgTime);
    queue.push_back(detail);

    Engine::CoroutineHandle& handler = toLocalSide ? _localQueueHandler : _opponentQueueHandler;
    // A running handler finds the new entry in its own loop; a second one on the same queue would
    // upset the spacing.
    if (!handler.IsRunning()) handler = StartCoroutine(IeSpawnQueueHandler(toLocalSide));
    lastMsgTime = info.SentServerTime();
}

Engine::Coroutine GhostSpawner::IeSpawnQueueHandler(bool isLocalPlayer) {
    auto& queue = isLocalPlayer ? _ghostLocalSpawnQueue : _ghostOpponentSpawnQueue;
    // The handler ignores the match state: messages queued before the end still spawn.
    while (!queue.empty()) {
        bool frozen = false;
        float timer = 0.0f;
        while (IsSpawnBlocked(isLocalPlayer)) {
            frozen = true;
            co_await Engine::NextFrame{};
            timer += Engine::Time::deltaTime();
        }
        if (queue.empty()) break;
        // A copy, because pop_front destroys the entry while the code after the waits still needs
        // its values.
        GhostSpawnDetail detail = queue.front();
        queue.pop_front();
        if (detail.spawnDelay > 0.0f) {
            co_await Engine::WaitForSeconds{detail.spawnDelay};
            timer += detail.spawnDelay;
        }
        float extra = RemainingSpawnDelayYieldNeeded(timer, isLocalPlayer);
        if (extra > 0.0f) {
            co_await Engine::WaitForSeconds{extra};
            timer += extra;
        }
        if (detail.msgLagTime > 0.0f && extra > 0.0f)
            detail.msgLagTime = std::max(0.0f, detail.msgLagTime - timer);

        // Both phones receive the same stamp, so both draw the same ghosts.
        Engine::SeededRandom random(detail.photonMessageInfo.serverTimestamp);
        const int amount = detail.ghostAmount;
        std::vector<int> lanes = GetRandomSpawnIndices(random, amount);
        std::vector<float> headStarts(lanes.size(), 0.0f);
        IGhostSendOverEffect* effect =
            isLocalPlayer ? opponentGhostSendOverEffect : localGhostSendOverEffect;
        const float barrierY =
            static_cast<float>(isLocalPlayer ? -targetAbsPosition : targetAbsPosition);
        for (size_t k = 0; k < lanes.size(); ++k) {
            headStarts[k] = ghostSpawnScriptableData->GetRandomSendOverOffset(random);
            // The visual aims at the mirrored lane, so with 5 lanes index 1 becomes 3; the wave
            // below gets the unmirrored index.
            int lane = isLocalPlayer ? LaneCount() - 1 - lanes[k] : lanes[k];
            Engine::Transform* portal =
                _laneManager ? _laneManager->GetLaneTransform(lane) : nullptr;
            Engine::Vector3 p = portal ? portal->position() : Engine::Vector3{};
            // The head start is the share of the way from portal to barrier: from y 10 to -20, a
            // head start of 0.1 gives y 7.
            Engine::Vector3 target(p.x, p.y + (barrierY - p.y) * headStarts[k],
                                   headStarts[k] * (isLocalPlayer ? -0.2f : 0.2f));
            if (effect) effect->CommenceEffect(target, lane);
        }
        float flight = effect ? effect->EffectDuration() : 0.0f;
        if (flight > 0.0f) co_await Engine::WaitForSeconds{flight};
        SpawnWaveOfGhosts(random, amount, isLocalPlayer, frozen ? 0.0f : detail.msgLagTime, &lanes,
                          &headStarts);
        (isLocalPlayer ? _lastLocalSpawnSuccessTime : _lastOpponentSpawnSuccessTime) =
            networkTime->Time();
        (isLocalPlayer ? _localSentOverSpawned : _opponentSentOverSpawned) = true;
    }
}

float GhostSpawner::RemainingSpawnDelayYieldNeeded(float currTimer, bool isLocalGhost) const {
    if (currTimer >= spawnIntervalDelay) return 0.0f;
    if (!(isLocalGhost ? _localSentOverSpawned : _opponentSentOverSpawned)) return 0.0f;
    const double now = networkTime->Time();
    const double last = isLocalGhost ? _lastLocalSpawnSuccessTime : _lastOpponentSpawnSuccessTime;
    double elapsed;
    if (now >= last) {
        // A spawn in this very moment still needs the whole spacing.
        elapsed = now - last;
    } else if (last < 0.0) {
        return 0.0f;
    } else {
        // A last spawn at 4294967.0 and a clock now at 0.2 give 0.496 seconds elapsed.
        elapsed = now + NetworkTimeWrapSeconds - last;  // the network clock wrapped
    }
    if (elapsed < 0.0 || elapsed >= spawnIntervalDelay) return 0.0f;
    return static_cast<float>(spawnIntervalDelay - elapsed);
}

}  // namespace Corvane::Gameplay
