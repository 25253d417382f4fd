// Wall time of one whole headless bot match, the autoplayer drawing at an average skill: as
// played (most end on hit points) and run to the full 180 s clock; one run per seed over 20
// seeds, so the median is over seeds.

#include <benchmark/benchmark.h>

#include "app/mirefall/HeadlessMatch.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/TemporarySettings.h"

namespace {

void BM_HeadlessMatch(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions options;
    options.seed = static_cast<int32_t>(state.range(0));
    double simulated = 0.0;
    for (auto _ : state) {
        Mirefall::MatchReport report = Mirefall::HeadlessMatch::Play(options);
        simulated = report.lengthSeconds;
        benchmark::DoNotOptimize(report);
    }
    state.counters["matchSeconds"] = simulated;
}

BENCHMARK(BM_HeadlessMatch)->DenseRange(1, 20)->Iterations(1)->Unit(benchmark::kMillisecond);

// The full 180 s: with hit points no barrier runs out of, every match ends on the clock.
void BM_HeadlessMatchFullClock(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions options;
    options.seed = static_cast<int32_t>(state.range(0));
    options.startingHp = 1000;
    double simulated = 0.0;
    for (auto _ : state) {
        Mirefall::MatchReport report = Mirefall::HeadlessMatch::Play(options);
        simulated = report.lengthSeconds;
        benchmark::DoNotOptimize(report);
    }
    state.counters["matchSeconds"] = simulated;
}

BENCHMARK(BM_HeadlessMatchFullClock)
    ->DenseRange(1, 20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
