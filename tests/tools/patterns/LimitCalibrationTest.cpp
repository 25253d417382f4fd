// The limit calibration on small tables of nearest distances where the right limits are plain.

#include "tools/patterns/LimitCalibration.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PatternRecognition;

namespace {

// Two symbols and "Null": distances per row are {A, B, Null}.
struct Table {
    // Entry i of the three vectors together describes one stroke, so they have to grow together,
    // as Add makes them do.
    std::vector<std::vector<float>> nearest;
    std::vector<int> symbol;
    std::vector<bool> generated;

    void Add(int s, float a, float b, float null = 10.0f, bool gen = false) {
        nearest.push_back({a, b, null});
        symbol.push_back(s);
        generated.push_back(gen);
    }
    // The rows hold pointers into nearest, so the table must outlive them, and an Add after this
    // call may move the storage and leave them dangling.
    std::vector<CalibrationRow> Rows() const {
        std::vector<CalibrationRow> rows;
        for (size_t i = 0; i < nearest.size(); ++i)
            rows.push_back({symbol[i], &nearest[i], generated[i]});
        return rows;
    }
};

}  // namespace

TEST(LimitCalibration, LimitSitsAtTheLastOwnStrokeBeforeTheImpostors) {
    Table t;
    for (float d : {2.0f, 3.0f, 4.0f, 5.0f})
        t.Add(0, d, 10.0f);
    for (float d : {7.0f, 7.5f, 8.0f})
        t.Add(1, d, 1.0f);  // B strokes, far from A
    // A's own strokes end at 5 and the B strokes begin at 7 from A, so a limit above 5 could gain
    // no further stroke of A.
    const auto limits = LimitCalibration::ForWeight(t.Rows(), 2, 1.0);
    EXPECT_FLOAT_EQ(limits[0], 5.0f);
    EXPECT_FLOAT_EQ(limits[1], 1.0f);
}

TEST(LimitCalibration, HeavierWeightGivesUpOwnStrokesAmongImpostors) {
    Table t;
    for (float d : {2.0f, 3.0f, 6.0f})
        t.Add(0, d, 10.0f);
    t.Add(1, 5.0f, 1.0f);  // an impostor of A between A's own strokes
    // Going from 3 to 6 wins one more stroke of A but lets in the impostor at 5. A weight of 0.1
    // makes that worthwhile, a weight of 100 does not.
    EXPECT_FLOAT_EQ(LimitCalibration::ForWeight(t.Rows(), 2, 0.1)[0], 6.0f);
    EXPECT_FLOAT_EQ(LimitCalibration::ForWeight(t.Rows(), 2, 100.0)[0], 3.0f);
}

TEST(LimitCalibration, NearerRejectTemplateKeepsAnImpostorFromCounting) {
    Table t;
    for (float d : {2.0f, 6.0f})
        t.Add(0, d, 10.0f);
    t.Add(-1, 4.0f, 10.0f, 3.0f);  // a shape outside the catalogue, nearest to "Null"
    // The stray shape lies 4 from A but 3 from "Null", so even a weight of 100 must not pull the
    // limit back from 6 to 2.
    EXPECT_FLOAT_EQ(LimitCalibration::ForWeight(t.Rows(), 2, 100.0)[0], 6.0f);
}

TEST(LimitCalibration, SimulatedRatesFollowTheLimits) {
    Table t;
    t.Add(0, 2.0f, 9.0f);
    t.Add(1, 9.0f, 2.0f);
    t.Add(-1, 4.0f, 4.0f);
    t.Add(-1, 5.0f, 10.0f, 10.0f, true);
    const auto tight = LimitCalibration::Simulate(t.Rows(), {3.0f, 3.0f}, 1);
    EXPECT_DOUBLE_EQ(tight.recognised, 100.0);
    EXPECT_DOUBLE_EQ(tight.firedOff, 0.0);
    EXPECT_DOUBLE_EQ(tight.firedOther, 0.0);
    EXPECT_DOUBLE_EQ(tight.firedGenerated, 0.0);
    // 9.5 takes in the cross distances of 9, the stray shape at 4 and the generated one at 5 from
    // A.
    const auto loose = LimitCalibration::Simulate(t.Rows(), {9.5f, 9.5f}, 1);
    EXPECT_DOUBLE_EQ(loose.firedOff, 100.0);  // both boards of two hold the other symbol
    EXPECT_DOUBLE_EQ(loose.firedOther, 100.0);
    EXPECT_DOUBLE_EQ(loose.firedGenerated, 100.0);
}

TEST(LimitCalibration, ChooseStaysUnderTheTargets) {
    Table t;
    // Own strokes run from 2.0 to 5.9 and stray shapes from 3.0 to 6.9, so no limit can separate
    // them fully.
    for (int i = 0; i < 40; ++i) {
        t.Add(0, 2.0f + 0.1f * static_cast<float>(i), 9.0f);
        t.Add(1, 9.0f, 2.0f + 0.1f * static_cast<float>(i));
        t.Add(-1, 3.0f + 0.1f * static_cast<float>(i), 3.0f + 0.1f * static_cast<float>(i));
    }
    CalibrationRates rates;
    LimitCalibration::Choose(t.Rows(), 2, 5.0, 10.0, 100.0, &rates);
    EXPECT_LE(rates.firedOff, 5.0);
    EXPECT_LE(rates.firedOther, 10.0);
    // Limits that let nothing fire would meet both targets above, so something must still be
    // recognised.
    EXPECT_GT(rates.recognised, 0.0);
}
