#pragma once
// Authored spawning data: the wave table of the base waves and the range of the head start of
// sent-over ghosts.

#include <cstdint>
#include <vector>

#include "engine/core/SeededRandom.h"

namespace Corvane::Gameplay::Scriptable {

struct SpawnWave {
    float waveDelay = 3.0f;  // seconds before each of the wave's two spawns
    uint8_t firstSpawn = 1;  // ghost count (0 still spawns one)
    uint8_t secondSpawn = 1;
};

struct GhostSpawnScriptable {
    std::vector<SpawnWave> spawnWaves{SpawnWave{}};
    float sendOverMinOffset = 0.05f;  // fraction of the path
    float sendOverMaxOffset = 0.3f;

    // Wave 1 is the first entry; the last entry repeats for the rest of the match.
    const SpawnWave& GetSpawnWave(int currentWave) const;
    float GetRandomSendOverOffset(Engine::SeededRandom& random) const;
};

}  // namespace Corvane::Gameplay::Scriptable
