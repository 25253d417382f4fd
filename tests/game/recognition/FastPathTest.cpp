// The fast classification must give exactly the plain path's answers and scores.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "game/recognition/FastCloudMatch.h"
#include "game/recognition/PreparedCloud.h"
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

TEST(FastPath, BoundJustAboveOrBelowTheDistance) {
    // Below the bound the fast distance is the plain one; at or above it, at least the bound:
    // a sum given up in one direction must never hide a smaller one in the other.
    const auto& all = ShippedStore().GetAllSamples();
    ASSERT_GE(all.size(), 20u);
    std::mt19937 g(3);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<std::pair<std::vector<Point>, std::vector<Point>>> pairs;
    for (size_t i = 0; i + 10 < all.size(); i += 9)
        pairs.emplace_back(all[i].Points(), all[i + 10].Points());
    for (int sizes : {17, 64, 90}) {
        std::vector<Point> a(static_cast<size_t>(sizes)), b(64);
        for (auto& p : a)
            p = {u(g), u(g)};
        for (auto& p : b)
            p = {u(g), u(g)};
        pairs.emplace_back(a, b);
    }
    for (const auto& [pa, pb] : pairs) {
        const float plain = S_Recognizer::GreedyCloudMatch(pa, pb);
        const PreparedCloud a = PreparedCloud::From(pa, 16), b = PreparedCloud::From(pb, 32);
        for (const float bound : {plain, std::nextafter(plain, 0.0f), std::nextafter(plain, 100.0f),
                                  plain * 0.9f, plain * 1.1f}) {
            for (const PreparedCloud* first : {&a, &b}) {
                const PreparedCloud& second = first == &a ? b : a;
                const float fast = FastCloudMatch::GreedyCloudMatch(*first, second, bound);
                if (plain < bound)
                    EXPECT_EQ(fast, plain) << "bound " << bound;
                else
                    EXPECT_GE(fast, bound) << "plain " << plain;
            }
        }
    }
}

TEST(FastPath, EquallyNearPointsPickTheSameNearestPoints) {
    // Clouds of 64 points on a coarse grid: many points lie equally near another, and which
    // one counts as its nearest (the first by index) decides which are left over and so the
    // sums.
    std::mt19937 g(8);
    for (int trial = 0; trial < 200; ++trial) {
        std::uniform_int_distribution<int> cell(0, 2 + trial % 3);
        auto gridCloud = [&] {
            std::vector<Point> cloud(64);
            for (auto& p : cloud)
                p = {static_cast<float>(cell(g)), static_cast<float>(cell(g))};
            return cloud;
        };
        const auto pa = gridCloud(), pb = gridCloud();
        const PreparedCloud a = PreparedCloud::From(pa, 16), b = PreparedCloud::From(pb, 32);
        const float plain = S_Recognizer::GreedyCloudMatch(pa, pb);
        EXPECT_EQ(FastCloudMatch::GreedyCloudMatch(a, b, S_Recognizer::minDistanceCap * 100.0f),
                  plain)
            << "trial " << trial;
        EXPECT_EQ(FastCloudMatch::GreedyCloudMatch(b, a, S_Recognizer::minDistanceCap * 100.0f),
                  plain)
            << "trial " << trial;
    }
}
