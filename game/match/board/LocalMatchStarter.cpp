/*
 * Makes up both ready times from one clock reading, marks the match ongoing and only then starts
 * the spawner, which thus finds times and state already set.
 */
#include "game/match/board/LocalMatchStarter.h"

#include "engine/core/EngineRandom.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/SceneSiblings.h"

namespace Corvane::Gameplay {

void LocalMatchStarter::SignalSceneSwitched() {
    auto* spawner = FindSceneSibling<GhostSpawner>(*this);
    auto* scene = FindSceneSibling<Scene::GameScene>(*this);
    if (!spawner || !scene) return;
    double now = networkTime->Time();
    spawner->LocalPlayerReadyTime = now;
    // At least 1 earlier than the local time, so the opponent counts as ready first.
    spawner->OpponentReadyTime = now - Engine::EngineRandom::Range(1, 4);
    scene->SetGameOngoing(true);
    spawner->OnGameReadyForSpawning();
}

}  // namespace Corvane::Gameplay
