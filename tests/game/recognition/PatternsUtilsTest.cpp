/*
 * Checks the geometry and naming helpers on inputs whose results can be worked out by hand, then
 * the template recording that ends in a prepared cloud. Recording runs in a fixed order:
 * BeginPoints clears, AddPoint collects raw points by stroke, and EndPoints turns them into the
 * prepared cloud.
 */
#include "game/recognition/PatternsUtils.h"

#include <gtest/gtest.h>

#include <set>

#include "game/recognition/PointCloudGestureTemplate.h"

using namespace PatternRecognition;

TEST(PatternsUtils, ParseNameRemovesOnlyTrailingDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"Circle12", "Circle"},
        {"Null3", "Null"},
        {"Null", "Null"},
        {"123", ""},
        {"", ""},
        {"Left2Bracket7", "Left2Bracket"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PatternsUtils::ParseName(in), out) << in;
}

TEST(PatternsUtils, ResampleKeepsEndsAndSpacing) {
    const std::vector<Point> path{{0, 0}, {10, 0}, {10, 10}};
    const auto out = PatternsUtils::Resample(path, 64);
    ASSERT_EQ(out.size(), 64u);
    EXPECT_EQ(out.front(), path.front());
    EXPECT_NEAR(out.back().x, 10.0f, 1e-4f);
    EXPECT_NEAR(out.back().y, 10.0f, 1e-4f);
    // The path is 20 long and 64 points leave 63 gaps, about 0.317 each. The corner falls inside a
    // gap, where the straight distance is only about 0.224, hence the wide tolerance.
    const float step = 20.0f / 63.0f;
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_NEAR(PatternsUtils::EuclideanDistance(out[i - 1], out[i]), step, 0.15f);
}

// The box is 20 wide and 5 high. Both axes are divided by 20, so x runs from -0.5 to 0.5 and y
// spans 0.25, from -0.125 to 0.125.
TEST(PatternsUtils, NewScaleKeepsAspectAndCentresTheBox) {
    const std::vector<Point> path{{10, 10}, {30, 10}, {30, 15}};
    const auto out = PatternsUtils::NewScale(path);
    EXPECT_FLOAT_EQ(out[0].x, -0.5f);
    EXPECT_FLOAT_EQ(out[1].x, 0.5f);
    EXPECT_FLOAT_EQ(out[0].y, -0.125f);
    EXPECT_FLOAT_EQ(out[2].y, 0.125f);
}

TEST(PatternsUtils, RandomDrawsDistinctValuesInRange) {
    PatternsUtils::SeedRandom(3);
    for (int k = 0; k < 50; ++k) {
        const auto v = PatternsUtils::Random(2, 9, 5);
        ASSERT_EQ(v.size(), 5u);
        // A set drops repeats, so five entries mean that the five draws were distinct. Both ends
        // of the range count, as the draw from 4 to 4 shows.
        EXPECT_EQ(std::set<int>(v.begin(), v.end()).size(), 5u);
        for (int x : v)
            EXPECT_TRUE(x >= 2 && x <= 9);
        const int one = PatternsUtils::Random(4, 4);
        EXPECT_EQ(one, 4);
    }
}

// Two diagonals of 11 points cross a box of 100 by 50. EndPoints resamples the 22 points to 64 and
// scales the longer side to 1, so the height becomes 0.5, while the stroke ids still describe the
// 22 recorded points.
TEST(PointCloudGestureTemplate, EndPointsPreparesTwoStrokes) {
    PointCloudGestureTemplate t("Cross1");
    t.BeginPoints();
    for (int i = 0; i <= 10; ++i)
        t.AddPoint(0, static_cast<float>(i) * 10, static_cast<float>(i) * 5);
    for (int i = 0; i <= 10; ++i)
        t.AddPoint(1, Point{static_cast<float>(i) * 10, 50.0f - static_cast<float>(i) * 5});
    EXPECT_EQ(t.PointCount(), 22);
    t.EndPoints();
    EXPECT_EQ(t.PointCount(), 64);
    EXPECT_EQ(t.StrokeCount(), 2);
    EXPECT_EQ(t.StrokeIds().size(), 22u);
    EXPECT_FLOAT_EQ(std::max(t.Width(), t.Height()), 1.0f);
    EXPECT_FLOAT_EQ(t.Height(), 0.5f);
    const Point c = PointCloudGestureTemplate::Centroid(t.Points());
    EXPECT_NEAR(c.x, 0.0f, 1e-5f);
    EXPECT_NEAR(c.y, 0.0f, 1e-5f);
    t.BeginPoints();
    EXPECT_EQ(t.PointCount(), 0);
    EXPECT_EQ(t.StrokeCount(), 0);
    EXPECT_EQ(t.Size(), Point(0, 0));
}

// Five equal points have no length to resample along and no box to scale by, so the recording ends
// up empty and its cloud is marked unusable.
TEST(PointCloudGestureTemplate, DegenerateRecordingLeavesNoPoints) {
    PointCloudGestureTemplate t("Dot1");
    t.BeginPoints();
    for (int i = 0; i < 5; ++i)
        t.AddPoint(0, 3, 3);
    t.EndPoints();
    EXPECT_EQ(t.PointCount(), 0);
    EXPECT_FALSE(t.Cloud().usable);
}
