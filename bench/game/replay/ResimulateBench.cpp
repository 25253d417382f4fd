// One re-simulation of a recorded match, as the web service runs it for an upload: a whole
// 180 s match (hit points high enough that the clock ends it) and a match ended by hit points.
// The goal is at most 30 ms of one core for the 180 s match.

#include <benchmark/benchmark.h>

#include "app/mirefall/HeadlessMatch.h"
#include "common/replay/GameResimulator.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/TemporarySettings.h"

namespace {

Mirefall::Replay::MatchRecord Recorded(int16_t hp) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions options;
    options.seed = 4242;
    options.skill = 0.8f;
    options.startingHp = hp;
    Mirefall::Replay::MatchRecord record;
    Mirefall::HeadlessMatch::Play(options, nullptr, &record);
    return record;
}

void Resimulate(benchmark::State& state, int16_t hp) {
    const Mirefall::Replay::MatchRecord record = Recorded(hp);
    auto resimulator = Mirefall::Replay::MakeGameResimulator();
    std::string error;
    for (auto _ : state) {
        auto outcome = resimulator->Resimulate(record, error);
        if (!outcome || !record.outcome || !(*outcome == *record.outcome)) {
            state.SkipWithError("the replay does not end as recorded");
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
    if (record.outcome) {
        state.counters["matchSeconds"] = record.outcome->lengthSeconds;
        state.counters["inputs"] = static_cast<double>(record.inputs.size());
    }
}

void BM_ResimulateWholeClock(benchmark::State& state) {
    Resimulate(state, 1000);
}
void BM_ResimulateHitPointsEnd(benchmark::State& state) {
    Resimulate(state, 3);
}

BENCHMARK(BM_ResimulateWholeClock)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ResimulateHitPointsEnd)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
