// Classifying one stroke as a match does: against the templates of four symbols on the board
// plus the reject templates, and, for comparison, against the whole store. Strokes come from
// the stroke generator with seeds the templates never used.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_Recognizer.h"
#include "game/recognition/synth/StrokeSynth.h"

using namespace PatternRecognition;

namespace {

// Strokes and boards are parallel lists: boards[k] holds the symbols that strokes[k] is classified
// against, the drawn one first. Anything added to one needs its partner at the same index in the
// other.
struct Fixture {
    C_DataManager store;
    std::vector<std::vector<Engine::Vector2>> strokes;
    std::vector<std::vector<std::string>> boards;

    Fixture() {
        std::string error;
        if (!store.LoadFromFolder(C_DataManager::DefaultFolder(), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        const auto& symbols = StrokeSynth::SymbolNames();
        for (int i = 0; i < 96; ++i) {
            const std::string& drawn = symbols[static_cast<size_t>(i) % symbols.size()];
            // The drawn symbol cycles through all names, each stroke has its own seed, and the
            // last argument runs from 0.0 to 0.9 in steps of 0.1, starting again every ten
            // strokes.
            strokes.push_back(
                StrokeSynth::Generate(drawn, 7000000 + i, 0.1f * static_cast<float>(i % 10)));
            std::vector<std::string> board{drawn};
            // The three other symbols lie 5, 10 and 15 places after the drawn one, wrapping
            // around. With 8 symbols, stroke 0 would get 0, 5, 2 and 7. They are four different
            // symbols only while none of 5, 10 and 15 is a multiple of the symbol count.
            for (size_t k = 1; board.size() < 4; ++k)
                board.push_back(symbols[(static_cast<size_t>(i) + k * 5) % symbols.size()]);
            boards.push_back(board);
        }
    }
};

Fixture& Shared() {
    // Built on first use and shared by all three benchmarks, each of which calls this before its
    // loop, so loading the store is never timed.
    static Fixture f;
    return f;
}

void BM_ClassifyBoardOfFour(benchmark::State& state) {
    Fixture& f = Shared();
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % f.strokes.size();
        // Picking the board's templates happens inside the loop, so its cost counts as part of
        // each classification.
        const auto samples = f.store.GetPointSampleFilterByPattern(f.boards[k]);
        benchmark::DoNotOptimize(
            S_Recognizer::Classify(f.strokes[k], samples, true, f.store.GetAllPatternsInfo()));
    }
}

void BM_ClassifyWholeStore(benchmark::State& state) {
    Fixture& f = Shared();
    // The pointer list is built once before the loop, so here, unlike with the boards of four,
    // only the classification is timed. The store must not change while these pointers are in use.
    std::vector<const PointCloudGestureTemplate*> all;
    for (const auto& t : f.store.GetAllSamples())
        all.push_back(&t);
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % f.strokes.size();
        benchmark::DoNotOptimize(
            S_Recognizer::Classify(f.strokes[k], all, true, f.store.GetAllPatternsInfo()));
    }
}

// Uses the same strokes and boards as BM_ClassifyBoardOfFour and differs only in calling
// ClassifyReference, so the two times compare directly.
void BM_ClassifyBoardOfFourReference(benchmark::State& state) {
    Fixture& f = Shared();
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % f.strokes.size();
        const auto samples = f.store.GetPointSampleFilterByPattern(f.boards[k]);
        benchmark::DoNotOptimize(S_Recognizer::ClassifyReference(f.strokes[k], samples, true,
                                                                 f.store.GetAllPatternsInfo()));
    }
}

}  // namespace

BENCHMARK(BM_ClassifyBoardOfFour)->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClassifyWholeStore)->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClassifyBoardOfFourReference)->Unit(benchmark::kMicrosecond);
