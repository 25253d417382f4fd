/*
 * Fires for the opponent's side from a coroutine started on enable. Each round waits a random
 * reaction time, then waits on until that side has a ghost, may let the chance pass, and otherwise
 * shoots at the lane with the most advanced ghost. Because the game can end during either wait,
 * its state is asked again before the shot.
 */
#include "app/mirefall/StandInBot.h"

#include "engine/core/EngineRandom.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/IMatchSession.h"
#include "game/match/shooting/PlayerBehaviour.h"

namespace Mirefall {

void StandInBot::OnEnable() {
    if (_loop.IsRunning()) StopCoroutine(_loop);
    _loop = StartCoroutine(IeBotLoop());
}

int StandInBot::PickLane() const {
    int best = -1;
    float bestProgress = -1.0f;
    for (int lane = 0; lane < laneManager->MaxLanes(); ++lane) {
        if (!laneManager->HasGhostOnLane(lane, false)) continue;
        auto* ghost = laneManager->GetGhostFromLane(lane, false);
        float progress = ghost ? ghost->MovementProgress() : 0.0f;
        if (progress > bestProgress) {
            bestProgress = progress;
            best = lane;
        }
    }
    return best;
}

Engine::Coroutine StandInBot::IeBotLoop() {
    co_await Engine::NextFrame{};
    while (true) {
        if (!session || !playerBehaviour || !laneManager || !session->GameOngoing()) {
            co_await Engine::WaitForSeconds{0.25f};
            continue;
        }
        co_await Engine::WaitForSeconds{Engine::EngineRandom::Range(minReactionTime, maxReactionTime)};
        while (session->GameOngoing() && laneManager->TotalNumberOfGhosts(false) == 0)
            co_await Engine::WaitForSeconds{0.25f};
        if (!session->GameOngoing()) continue;
        // At the default of 10 about one chance in ten is dropped, and the next try comes only
        // after a fresh reaction delay.
        if (Engine::EngineRandom::Range(0.0f, 100.0f) < missRatePercent) continue;
        int lane = PickLane();
        if (lane < 0) continue;
        ++_shots;
        playerBehaviour->PlayerShootAtGhostBehaviour(false, lane, 0.0f);
    }
}

}  // namespace Mirefall
