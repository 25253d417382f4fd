/*
 * Pins down how a stroke is prepared, scored against templates and accepted or refused. Tests of
 * the exact rules switch normalisation off and use one-point clouds, where the score is simply a
 * distance; tests of whole strokes use synthetic drawings and the shipped templates, filtered to a
 * board of four patterns. Several tests also run ClassifyReference, whose answer must equal that
 * of Classify. A refused stroke gives an empty name and a score of -1.
 */
#include "game/recognition/S_Recognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/recognition/synth/StrokeSynth.h"
#include "tests/game/recognition/RecognitionTestSupport.h"

using namespace PatternRecognition;
using namespace RecognitionTest;

namespace {

// With normalisation off a one-point candidate at the origin scores a one-point template at
// (d, 0) exactly d (theta is 0 for both), which pins the acceptance boundaries.
MyResult ClassifyAt(float d, const std::vector<PatternsInfo>& catalogue,
                    const std::string& name = "Circle7") {
    const std::vector<Point> candidate{{0, 0}};
    const std::vector<PointCloudGestureTemplate> templates{Cloud(name, {{d, 0}})};
    const MyResult fast = S_Recognizer::Classify(candidate, templates, false, catalogue);
    // Comparing the whole result makes each boundary case that goes through here a check of both
    // paths.
    EXPECT_EQ(fast,
              S_Recognizer::ClassifyReference(candidate, Pointers(templates), false, catalogue));
    return fast;
}

// Scales first and then moves, so the offset is not scaled: with scale 0.2 and offset (5, 5), the
// point (10, 20) becomes (7, 9).
std::vector<Point> Shifted(const std::vector<Engine::Vector2>& stroke, float scale, Point offset) {
    std::vector<Point> out;
    for (const auto& p : stroke)
        out.push_back({p.x * scale + offset.x, p.y * scale + offset.y});
    return out;
}

}  // namespace

// With no templates there is nothing to compare, so even a sound stroke gets the empty answer.
TEST(S_Recognizer, EmptyTemplateSequenceAnswersNone) {
    const std::vector<PointCloudGestureTemplate> none;
    const MyResult r =
        S_Recognizer::Classify(std::vector<Point>{{0, 0}, {1, 1}, {2, 0}}, none, true, {});
    EXPECT_EQ(r.matchedSample, "");
    EXPECT_EQ(r.score, -1.0f);
}

TEST(S_Recognizer, CapAndLimitBoundaries) {
    struct Case {
        float limit;
        float distance;
        bool matched;
    };
    // The general cap of 10 is exclusive: 9.999 passes and 10 does not. A category's own limit is
    // inclusive: 2.5 passes at 2.5. A limit of zero or below means no limit of its own, and a
    // limit of 12 does not lift the cap, since 10 is still refused.
    const Case cases[] = {
        {0.0f, 10.0f, false},   {0.0f, 9.999f, true},  {-1.0f, 9.999f, true}, {2.5f, 2.5f, true},
        {2.5f, 2.5001f, false}, {12.0f, 10.0f, false}, {12.0f, 9.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " distance " << c.distance);
        const MyResult r = ClassifyAt(c.distance, Catalogue({{"Circle", c.limit}}));
        EXPECT_EQ(r.IsMatch(), c.matched);
        if (c.matched) {
            EXPECT_EQ(r.matchedSample, "Circle");
            // Exact equality holds because the score of two single points is the distance itself,
            // with no rounding added.
            EXPECT_EQ(r.score, c.distance);
        } else {
            EXPECT_EQ(r.score, -1.0f);
        }
    }
}

// A nearest template whose category has no catalogue entry gives no match, however close it is.
// Null is the exception in the limit check: it passes at any score without an entry, so that it
// can win and reject the stroke.
TEST(S_Recognizer, CategoryMissingFromCatalogueIsNeverReported) {
    EXPECT_FALSE(ClassifyAt(1.0f, Catalogue({{"Star", 0.0f}})).IsMatch());
    EXPECT_FALSE(S_Recognizer::PatternWithinMaxScore("Circle", 0.5f, {}));
    EXPECT_TRUE(S_Recognizer::PatternWithinMaxScore("Null", 1e9f, {}));
}

// One entry that allows the score is enough. A score of 2 fails the limit of 1 but passes the
// limit of 3, while 3.5 fails both.
TEST(S_Recognizer, AnyCatalogueEntryOfTheNameMayAccept) {
    const auto catalogue = Catalogue({{"Circle", 1.0f}, {"Circle", 3.0f}});
    EXPECT_TRUE(S_Recognizer::PatternWithinMaxScore("Circle", 2.0f, catalogue));
    EXPECT_FALSE(S_Recognizer::PatternWithinMaxScore("Circle", 3.5f, catalogue));
    EXPECT_EQ(ClassifyAt(2.0f, catalogue).matchedSample, "Circle");
}

TEST(S_Recognizer, NearestNullTemplateRejectsTheStroke) {
    const auto catalogue = Catalogue({{"Circle", 0.0f}});
    const std::vector<Point> candidate{{0, 0}};
    // The reject template is at distance 1 and the circle at 2. The circle alone would be
    // accepted, but the nearer reject turns the answer into none.
    const std::vector<PointCloudGestureTemplate> templates{Cloud("Circle1", {{2, 0}}),
                                                           Cloud("Null3", {{1, 0}})};
    EXPECT_EQ(S_Recognizer::Classify(candidate, templates, false, catalogue), MyResult::None());
    // Farther than the symbol, the reject template changes nothing.
    const std::vector<PointCloudGestureTemplate> farNull{Cloud("Circle1", {{2, 0}}),
                                                         Cloud("Null3", {{3, 0}})};
    EXPECT_EQ(S_Recognizer::Classify(candidate, farNull, false, catalogue),
              MyResult("Circle", 2.0f));
}

TEST(S_Recognizer, EqualScoresKeepTheEarlierTemplate) {
    const auto catalogue = Catalogue({{"Circle", 0.0f}, {"Star", 0.0f}});
    const std::vector<Point> candidate{{0, 0}};
    // Same distance, in either order of the sequence and however the fast path orders them.
    const std::vector<PointCloudGestureTemplate> a{Cloud("Star2", {{0, 3}}),
                                                   Cloud("Circle5", {{3, 0}})};
    const std::vector<PointCloudGestureTemplate> b{Cloud("Circle5", {{3, 0}}),
                                                   Cloud("Star2", {{0, 3}})};
    EXPECT_EQ(S_Recognizer::Classify(candidate, a, false, catalogue).matchedSample, "Star");
    EXPECT_EQ(S_Recognizer::Classify(candidate, b, false, catalogue).matchedSample, "Circle");
    EXPECT_EQ(
        S_Recognizer::ClassifyReference(candidate, Pointers(a), false, catalogue).matchedSample,
        "Star");
}

// The trailing 12 goes but the 2 inside the name stays, so the category found in the catalogue is
// Left2Bracket.
TEST(S_Recognizer, MatchedNameDropsTheSuffixAndKeepsItsOwnScore) {
    const auto catalogue = Catalogue({{"Left2Bracket", 0.0f}});
    const MyResult r = ClassifyAt(1.5f, catalogue, "Left2Bracket12");
    EXPECT_EQ(r.matchedSample, "Left2Bracket");
    EXPECT_EQ(r.score, 1.5f);
}

// Strokes have y pointing down and templates have it pointing up, so the sign flips even when
// nothing else is done: (3, 4) becomes (3, -4).
TEST(S_Recognizer, WithoutNormalisationOnlyYIsNegated) {
    const std::vector<Point> raw{{3, 4}, {-1, 2}, {5, -6}};
    const std::vector<Point> prepared = S_Recognizer::PrepareCandidate(raw, false);
    ASSERT_EQ(prepared.size(), raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        EXPECT_EQ(prepared[i].x, raw[i].x);
        EXPECT_EQ(prepared[i].y, -raw[i].y);
    }
}

// The longer side of the box must be 1 and the mean of the points must be zero. It is the mean,
// not the middle of the box, that sits at the origin, so coordinates may go past 0.5 on one side.
TEST(S_Recognizer, PreparedStrokeIsSixtyFourPointsInAUnitBoxAroundTheOrigin) {
    const auto stroke = StrokeSynth::Generate("Rectangle", 42, 0.3f);
    const std::vector<Point> p = S_Recognizer::PrepareCandidate(stroke, true);
    ASSERT_EQ(p.size(), 64u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    Point c{0, 0};
    for (const Point& q : p) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        c += q;
    }
    EXPECT_NEAR(std::max(maxX - minX, maxY - minY), 1.0f, 1e-5f);
    EXPECT_NEAR(c.x / 64, 0.0f, 1e-5f);
    EXPECT_NEAR(c.y / 64, 0.0f, 1e-5f);
}

// Strokes with no points, no extent, or a coordinate that is not finite must give none on both
// paths, with normalisation on or off. A single point is not refused merely for being single,
// since ClassifyAt matches one without normalisation.
TEST(S_Recognizer, DegenerateStrokesAnswerNone) {
    const auto& store = ShippedStore();
    const std::vector<std::string> board{"Circle", "Star", "Vee", "Arrow"};
    const auto samples = store.GetPointSampleFilterByPattern(board);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<Point>> strokes{
        {},
        {{5, 5}},
        {{5, 5}, {5, 5}},
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {{1, 1}, {nan, 2}, {3, 3}},
        {{1, 1}, {std::numeric_limits<float>::infinity(), 2}, {3, 3}},
    };
    for (bool normalise : {true, false}) {
        for (const auto& s : strokes) {
            EXPECT_EQ(S_Recognizer::Classify(s, samples, normalise, store.GetAllPatternsInfo()),
                      MyResult::None());
            EXPECT_EQ(
                S_Recognizer::ClassifyReference(s, samples, normalise, store.GetAllPatternsInfo()),
                MyResult::None());
        }
    }
}

// The circle has no limit of its own here, so the refusal comes from the empty cloud and not from
// a score that is too high.
TEST(S_Recognizer, TemplatesWithoutPointsNeverMatch) {
    const auto catalogue = Catalogue({{"Circle", 0.0f}});
    const std::vector<PointCloudGestureTemplate> templates{Cloud("Circle1", {})};
    EXPECT_EQ(S_Recognizer::Classify(std::vector<Point>{{0, 0}}, templates, false, catalogue),
              MyResult::None());
}

TEST(S_Recognizer, InvariantToPositionSizeDirectionAndOrder) {
    const auto& store = ShippedStore();
    const std::vector<std::string> board{"Check", "Star", "Rectangle", "Arrow"};
    const auto samples = store.GetPointSampleFilterByPattern(board);
    const auto& catalogue = store.GetAllPatternsInfo();
    for (const std::string& name :
         {std::string("Check"), std::string("Star"), std::string("Arrow")}) {
        SCOPED_TRACE(name);
        const auto stroke = StrokeSynth::Generate(name, 314, 0.3f);
        const MyResult base = S_Recognizer::Classify(stroke, samples, true, catalogue);
        // The changed strokes are measured against this result, so a wrong base would make the
        // comparisons below meaningless.
        ASSERT_EQ(base.matchedSample, name);
        const MyResult small =
            S_Recognizer::Classify(Shifted(stroke, 0.2f, {5, 5}), samples, true, catalogue);
        const MyResult large =
            S_Recognizer::Classify(Shifted(stroke, 3.0f, {-900, 400}), samples, true, catalogue);
        // Drawing the stroke from its end to its start gives the same shape with the points in the
        // opposite order, which must not affect the match.
        std::vector<Point> reversed(stroke.rbegin(), stroke.rend());
        const MyResult backwards = S_Recognizer::Classify(reversed, samples, true, catalogue);
        for (const MyResult* r : {&small, &large, &backwards}) {
            EXPECT_EQ(r->matchedSample, name);
            // Scaling and shifting round the coordinates a little, so the scores may differ by up
            // to 0.001.
            EXPECT_NEAR(r->score, base.score, 1e-3f);
        }
    }
}

TEST(S_Recognizer, NotInvariantToMirrorOrRotation) {
    const auto& store = ShippedStore();
    const auto& catalogue = store.GetAllPatternsInfo();
    const std::vector<std::string> board{"Check", "Arrow", "LeftBracket", "Caret"};
    const auto samples = store.GetPointSampleFilterByPattern(board);
    for (const std::string& name : board) {
        SCOPED_TRACE(name);
        const auto stroke = StrokeSynth::Generate(name, 2718, 0.3f);
        const MyResult base = S_Recognizer::Classify(stroke, samples, true, catalogue);
        ASSERT_EQ(base.matchedSample, name);
        std::vector<Point> mirrored, rotated;
        // The caret is symmetric left to right, so it is mirrored top to bottom.
        const bool acrossY = name != "Caret";
        for (const auto& p : stroke) {
            mirrored.push_back(acrossY ? Point{-p.x, p.y} : Point{p.x, -p.y});
            // Turns the stroke by a quarter: (1, 0) goes to (0, 1) and (0, 1) to (-1, 0).
            rotated.push_back({-p.y, p.x});
        }
        for (const auto* changed : {&mirrored, &rotated}) {
            const MyResult r = S_Recognizer::Classify(*changed, samples, true, catalogue);
            // Either outcome shows that the change was noticed: another answer, which includes
            // none, or the same name with a score more than 1 worse.
            EXPECT_TRUE(r.matchedSample != name || r.score > base.score + 1.0f)
                << r.matchedSample << " " << r.score << " vs " << base.score;
        }
    }
}

// The angle is the turn between two successive segments: 0 when going straight on, a quarter turn
// at a corner, pi when doubling back. A repeated point leaves a segment without direction, and the
// result is then 0, not a NaN.
TEST(S_Recognizer, ShortAngleAndDescriptors) {
    EXPECT_FLOAT_EQ(S_Recognizer::ShortAngle({0, 0}, {1, 0}, {2, 0}), 0.0f);
    EXPECT_FLOAT_EQ(S_Recognizer::ShortAngle({0, 0}, {1, 0}, {1, 1}),
                    std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(S_Recognizer::ShortAngle({0, 0}, {1, 0}, {0, 0}), std::numbers::pi_v<float>);
    EXPECT_EQ(S_Recognizer::ShortAngle({1, 1}, {1, 1}, {2, 2}), 0.0f);
    const auto theta = S_Recognizer::ComputeLocalShapeDescriptors(
        std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_EQ(theta.size(), 4u);
    EXPECT_EQ(theta[0], 0.0f);
    // Descriptors are the turns divided by pi, so the right angle of this square gives 0.5. The
    // end points have no turn and stay at 0.
    EXPECT_FLOAT_EQ(theta[1], 0.5f);
    EXPECT_EQ(theta[3], 0.0f);
}

TEST(S_Recognizer, FarFromTheOriginClassifiesAsNearIt) {
    // Whole pixels, as a touch screen reports them: exact in a float even 10^7 pixels out, so
    // the answer and the score must not change at all.
    const auto& store = ShippedStore();
    const auto& catalogue = store.GetAllPatternsInfo();
    const auto& symbols = StrokeSynth::SymbolNames();
    for (size_t k = 0; k < symbols.size(); ++k) {
        std::vector<Point> near =
            StrokeSynth::Generate(symbols[k], 4100 + static_cast<int>(k), 0.4f);
        // Rounding must come before the shift. Floats from 2^23 to 2^24 are spaced exactly 1
        // apart, so a whole number moved by 10^7 is still exact, while a fraction would be lost.
        for (Point& p : near)
            p = {std::round(p.x), std::round(p.y)};
        std::vector<Point> far = near;
        for (Point& p : far)
            p = {p.x + 1e7f, p.y - 1e7f};
        // The offsets 0, 1, 4 and 8 differ modulo 12, so the board holds four distinct symbols and
        // wraps round at the end: for k = 11 it takes 11, 0, 3 and 7.
        const std::vector<std::string> board{symbols[k], symbols[(k + 1) % 12],
                                             symbols[(k + 4) % 12], symbols[(k + 8) % 12]};
        const auto samples = store.GetPointSampleFilterByPattern(board);
        const MyResult atOrigin = S_Recognizer::Classify(near, samples, true, catalogue);
        EXPECT_EQ(atOrigin.matchedSample, symbols[k]);
        // The comparison is exact, with no tolerance, so preparation must not lose precision to
        // the large coordinates, for example by summing them before moving the stroke near the
        // origin.
        EXPECT_EQ(S_Recognizer::Classify(far, samples, true, catalogue), atOrigin) << symbols[k];
        EXPECT_EQ(S_Recognizer::ClassifyReference(far, samples, true, catalogue), atOrigin)
            << symbols[k];
    }
}
