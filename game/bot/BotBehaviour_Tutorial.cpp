/*
 * Runs the first-run opponent on a loop of its own in place of the ordinary bot's, borrowing only
 * its lane choice and volley test. Since the base OnEnable is not called, no learning is loaded
 * and botMissRate keeps the value it was given. Every shot adds to ghostKilled, which can end the
 * loop for good during a volley.
 */
#include "game/bot/BotBehaviour_Tutorial.h"

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "game/backend/config/GameInfoManager.h"

namespace Corvane::Gameplay {


void BotBehaviour_Tutorial::OnEnable() {
    if (_loop.IsRunning()) StopCoroutine(_loop);
    _loop = StartCoroutine(IeBotBehaviour());
}

Engine::Coroutine BotBehaviour_Tutorial::IeBotBehaviour() {
    co_await Engine::NextFrame{};
    if (!gameScene || !gameScene->IsBotMatch() || !laneManager || !playerBehaviour) co_return;
    UpdateLaneGhostAvailability();
    // The installed function wins over the game configuration; with neither, the built-in 15
    // stays.
    if (configuredGhostKill) {
        tutorial1GhostKill = configuredGhostKill();
    } else if (auto* info = SDK::GameInfoManager::Instance(); info && info->gameConfig) {
        tutorial1GhostKill = info->gameConfig->tutorialGhostKill;
    }
    while (true) {
        // Schedule.
        if (!isActiveAndEnabled()) co_return;
        if (!Ongoing()) {
            co_await Engine::WaitForSeconds{PollSeconds};
            continue;
        }
        BotDecision decision;
        decision.delay = Engine::EngineRandom::Range(minReactionTime, maxReactionTime);
        co_await Engine::WaitForSeconds{decision.delay};

        // Act. After the end of the match nothing more is fired; the loop only polls.
        while (Ongoing() && laneManager->TotalNumberOfGhosts(false) == 0)
            co_await Engine::WaitForSeconds{PollSeconds};
        if (!Ongoing()) continue;
        float r = Engine::EngineRandom::Range(0.0f, 100.0f);
        // A rate of 0 never misses, even on a draw of exactly 0.
        if (botMissRate > 0.0f && r <= botMissRate) {
            decision.missed = true;
            if (OnDecision) OnDecision(decision);
            continue;
        }
        // Read before firing, so the check below goes by the state in which the lanes were chosen.
        bool volley = VolleyRunning();
        decision.lanesFired = ChooseLanes();
        for (int lane : decision.lanesFired)
            playerBehaviour->PlayerShootAtGhostBehaviour(false, lane, 0.0f);
        // Counts lanes fired at, single shots included, not confirmed kills. At 13 with a limit of
        // 15, a four-lane volley gives 17 and switches the easy opponent off.
        ghostKilled += static_cast<int>(decision.lanesFired.size());
        if (OnDecision) OnDecision(decision);
        if (volley && playerManagerInst && playerManagerInst() == EasyOpponentName &&
            ghostKilled >= tutorial1GhostKill) {
            gameObject().SetActive(false);
            co_return;
        }
    }
}

}  // namespace Corvane::Gameplay
