// The fast classification must give exactly the plain path's answers and scores.

#include <gtest/gtest.h>

#include <random>

#include "game/recognition/S_Recognizer.h"
#include "game/recognition/synth/StrokeSynth.h"
#include "tests/game/recognition/RecognitionTestSupport.h"

using namespace PatternRecognition;
using namespace RecognitionTest;

namespace {

// Batch samples are stored y up; the recogniser takes strokes y down.
std::vector<Point> AsStroke(const PointCloudGestureTemplate& t) {
    std::vector<Point> out;
    for (const Point& p : t.Points())
        out.push_back({p.x, -p.y});
    return out;
}

}  // namespace

TEST(FastPath, SameAnswersAndScoresOnTheBatchSamples) {
    const auto& store = ShippedStore();
    const auto& catalogue = store.GetAllPatternsInfo();
    const auto& symbols = StrokeSynth::SymbolNames();
    const auto& batch = store.GetAllBatchTestSamples();
    ASSERT_FALSE(batch.empty());
    std::mt19937 g(11);
    int matched = 0;
    // Every third sample keeps the sanitiser build quick; the accuracy command checks them all.
    for (size_t i = 0; i < batch.size(); i += 3) {
        std::vector<std::string> board(symbols.begin(), symbols.end());
        std::shuffle(board.begin(), board.end(), g);
        board.resize(4);
        const auto samples = store.GetPointSampleFilterByPattern(board);
        const auto stroke = AsStroke(batch[i]);
        const MyResult fast = S_Recognizer::Classify(stroke, samples, true, catalogue);
        EXPECT_EQ(fast, S_Recognizer::ClassifyReference(stroke, samples, true, catalogue))
            << batch[i].TemplateName();
        matched += fast.IsMatch();
    }
    EXPECT_GT(matched, 0);
}

TEST(FastPath, SameAnswersWithTiesAndNoLimits) {
    // Duplicated templates and a catalogue without limits: ties everywhere and no early bound.
    const auto& store = ShippedStore();
    const auto& all = store.GetAllSamples();
    std::vector<const PointCloudGestureTemplate*> doubled;
    for (size_t i = 0; i < all.size(); i += 7) {
        doubled.push_back(&all[i]);
        doubled.push_back(&all[i]);
    }
    std::vector<PatternsInfo> unlimited = store.GetAllPatternsInfo();
    for (auto& info : unlimited)
        info.maxRecognitionScore = 0.0f;
    for (int k = 0; k < 12; ++k) {
        const auto& name = StrokeSynth::SymbolNames()[static_cast<size_t>(k)];
        const auto stroke = StrokeSynth::Generate(name, 90000 + k, 0.9f);
        EXPECT_EQ(S_Recognizer::Classify(stroke, doubled, true, unlimited),
                  S_Recognizer::ClassifyReference(stroke, doubled, true, unlimited))
            << name;
    }
}

TEST(FastPath, UnpreparedCloudsOfOtherSizes) {
    const auto catalogue = Catalogue({{"A", 0.0f}, {"B", 0.0f}});
    std::mt19937 g(5);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<Point> candidate(static_cast<size_t>(3 + trial * 7));
        for (auto& p : candidate)
            p = {u(g), u(g)};
        std::vector<PointCloudGestureTemplate> templates;
        for (int t = 0; t < 4; ++t) {
            std::vector<Point> cloud(static_cast<size_t>(5 + t * 31 + trial));
            for (auto& p : cloud)
                p = {u(g), u(g)};
            templates.push_back(Cloud((t % 2 ? "A" : "B") + std::to_string(t), cloud));
        }
        EXPECT_EQ(
            S_Recognizer::Classify(candidate, templates, false, catalogue),
            S_Recognizer::ClassifyReference(candidate, Pointers(templates), false, catalogue));
    }
}
