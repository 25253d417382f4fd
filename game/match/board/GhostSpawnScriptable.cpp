#include "game/match/board/GhostSpawnScriptable.h"

#include <cstddef>

namespace Corvane::Gameplay::Scriptable {

const SpawnWave& GhostSpawnScriptable::GetSpawnWave(int currentWave) const {
    // The loader never leaves the table empty; this keeps a hand-made table safe as well.
    static const SpawnWave fallback{};
    if (spawnWaves.empty()) return fallback;
    if (currentWave < 1) return spawnWaves.front();
    if (static_cast<std::size_t>(currentWave) > spawnWaves.size()) return spawnWaves.back();
    return spawnWaves[static_cast<std::size_t>(currentWave - 1)];
}

float GhostSpawnScriptable::GetRandomSendOverOffset(Engine::SeededRandom& random) const {
    return static_cast<float>(random.Next(100)) / 100.0f * (sendOverMaxOffset - sendOverMinOffset) +
           sendOverMinOffset;
}

}  // namespace Corvane::Gameplay::Scriptable
