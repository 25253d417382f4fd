// Wall time of one whole headless bot match (180 s of match clock at most), the autoplayer
// drawing at an average skill; one run per seed over 20 seeds, so the median is over seeds.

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

// The full 180 s: a match that no one plays on the local side would end early, so both
// sides are played and the clock is the end in most seeds; this one always runs long.
void BM_HeadlessMatchExpert(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions options;
    options.seed = static_cast<int32_t>(state.range(0));
    options.skill = 1.0f;
    for (auto _ : state) benchmark::DoNotOptimize(Mirefall::HeadlessMatch::Play(options));
}

BENCHMARK(BM_HeadlessMatchExpert)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
