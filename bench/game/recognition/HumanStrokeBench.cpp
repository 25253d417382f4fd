// Classifying strokes drawn by people, as a match does: against four distinct symbols on the
// board (the drawn one among them) plus the reject templates. The strokes are read at run time
// from the shared collection beside the repository; without it the benchmark says so and
// measures nothing. Besides the mean per classification, "median_us" is the median of the
// single classifications, timed one by one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_Recognizer.h"
#include "game/recognition/synth/HumanStrokes.h"
#include "game/recognition/synth/StrokeSynth.h"

using namespace PatternRecognition;

namespace {

struct HumanFixture {
    C_DataManager store;
    std::vector<std::vector<Engine::Vector2>> strokes;
    std::vector<std::vector<const PointCloudGestureTemplate*>> samples;

    HumanFixture() {
        std::string error;
        if (!store.LoadFromFolder(C_DataManager::DefaultFolder(), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        std::vector<HumanStroke> all;
        if (!HumanStrokes::Load(HumanStrokes::DefaultFolder(), all, error)) return;
        const auto& symbols = StrokeSynth::SymbolNames();
        std::mt19937 g(5);
        // Every fourth catalogue stroke: about 2,000, from every collection.
        for (size_t i = 0; i < all.size(); ++i) {
            const HumanStroke& s = all[i];
            if (s.symbol.empty() || i % 4 != 0 || s.points.size() < 3) continue;
            std::vector<std::string> board{s.symbol};
            std::vector<std::string> others;
            for (const auto& name : symbols)
                if (name != s.symbol) others.push_back(name);
            std::shuffle(others.begin(), others.end(), g);
            board.insert(board.end(), others.begin(), others.begin() + 3);
            strokes.push_back(s.points);
            samples.push_back(store.GetPointSampleFilterByPattern(board));
        }
    }
};

HumanFixture& Shared() {
    static HumanFixture f;
    return f;
}

template <bool Reference>
void ClassifyHuman(benchmark::State& state) {
    HumanFixture& f = Shared();
    if (f.strokes.empty()) {
        state.SkipWithError("no human strokes at ../shared/human-strokes");
        return;
    }
    std::vector<double> micros;
    micros.reserve(f.strokes.size());
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % f.strokes.size();
        const auto t0 = std::chrono::steady_clock::now();
        if constexpr (Reference)
            benchmark::DoNotOptimize(S_Recognizer::ClassifyReference(
                f.strokes[k], f.samples[k], true, f.store.GetAllPatternsInfo()));
        else
            benchmark::DoNotOptimize(S_Recognizer::Classify(f.strokes[k], f.samples[k], true,
                                                            f.store.GetAllPatternsInfo()));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["strokes"] = static_cast<double>(f.strokes.size());
}

void BM_ClassifyHumanBoardOfFour(benchmark::State& state) {
    ClassifyHuman<false>(state);
}

void BM_ClassifyHumanBoardOfFourReference(benchmark::State& state) {
    ClassifyHuman<true>(state);
}

}  // namespace

BENCHMARK(BM_ClassifyHumanBoardOfFour)->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClassifyHumanBoardOfFourReference)->Unit(benchmark::kMicrosecond);
