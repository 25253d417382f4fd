// A whole match of board simulation: both sides spawning from the authored wave table and
// walking to their barriers for 180 seconds after the start countdown, on the fixed step, with
// no shooting. Goal: at most 50 ms per match.

#include <benchmark/benchmark.h>

#include "engine/core/EngineRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostSpawner.h"

namespace {

using namespace Corvane::Gameplay;

// Eight patterns named "P0" to "P7", with no other field filled in. The match is played without
// shooting, so no stroke is ever compared with them.
LanePatternCatalogue Catalogue() {
    LanePatternCatalogue catalogue;
    for (int i = 0; i < 8; ++i) {
        PatternRecognition::PatternsInfo info;
        info.patternCategoryName = "P" + std::to_string(i);
        catalogue.allPatternsInfos.push_back(info);
    }
    return catalogue;
}

void BM_Match180Seconds(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    // The board data is read once, before the timed loop, so file loading does not count towards
    // the match time.
    const BoardData data = BoardDataLoader::Load(BoardDataLoader::DefaultFolder());
    int64_t spawned = 0, reachedBarrier = 0;
    for (auto _ : state) {
        // Each iteration starts from a new runtime, clock and scene, and building them is part of
        // the measured time. Seeding the random generator with 7 every time, before the scene is
        // built, gives each match the same random sequence.
        Engine::Runtime rt;
        LocalNetworkTime clock(1000.0);
        Engine::EngineRandom::InitState(7);
        GameSceneOptions options;
        options.patternCatalogue = [] { return Catalogue(); };
        options.networkTime = &clock;
        options.startLocally = false;
        Engine::GameObject* root = GameSceneBuilder::Build(options, data);
        auto* scene = root->GetComponent<Scene::GameScene>();
        auto* spawner = root->GetComponent<GhostSpawner>();
        // Hits on either barrier go into one total. The handlers are attached before the first
        // frame, and the totals keep growing across iterations.
        spawner->onLocalBarrierDamaged = [&](bool) { ++reachedBarrier; };
        spawner->onOpponentBarrierDamaged = [&](bool) { ++reachedBarrier; };
        spawner->ghostSpawned.Add([&](Units::Ghost&) { ++spawned; });
        rt.RunFrame(0.02);
        spawner->LocalPlayerReadyTime = clock.Time();
        spawner->OpponentReadyTime = clock.Time() - 1.0;
        scene->SetGameOngoing(true);
        spawner->OnGameReadyForSpawning();
        // 183 s is the 3 s countdown plus 180 s of play, or 9,150 steps of 0.02 s.
        rt.Simulate(183.0, 0.02);  // countdown, then the match
    }
    // The totals cover all iterations, so dividing by their number gives the figure for one match.
    state.counters["ghosts_per_match"] =
        benchmark::Counter(static_cast<double>(spawned) / static_cast<double>(state.iterations()));
    state.counters["barrier_hits_per_match"] = benchmark::Counter(
        static_cast<double>(reachedBarrier) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Match180Seconds)->Unit(benchmark::kMillisecond);

}  // namespace
