/*
 * Checks that the text of a batch's main report is turned into mean rates per training size and a
 * readable summary. Parsing yields an optional, which is empty when no rate line is found.
 */
#include <gtest/gtest.h>

#include "game/recognition/lab/BatchSummary.h"

namespace {

using PatternRecognition::BatchSummary;

TEST(BatchSummary, ReadsTheMeanRatePerTrainingSizeAndTheWeakestPattern) {
    // Uses CRLF line ends, while the next test uses plain LF; both have to parse.
    const std::string report =
        "Subject = 1, Recognizer = geometric, Speed = medium, StartTime(ms) = 5\r\n"
        "Subject Recognizer Speed NumTraining GestureType RecognitionRate\r\n"
        "\r\n"
        "1 geometric medium 1 Circle 0.900\r\n"
        "1 geometric medium 1 Star 0.700\r\n"
        "1 geometric medium 2 Circle 1.000\r\n"
        "1 geometric medium 2 Star 0.950\r\n"
        "\r\n"
        "EndTime(ms) = 905, Minutes = 0.02\r\n";
    auto summary = BatchSummary::Parse(report);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->patterns, 2);
    // One sample is held back for testing, so the largest training size, 2, means 3 samples.
    EXPECT_EQ(summary->samplesPerPattern, 3);
    EXPECT_EQ(summary->StrokesTested(), 2 * 100 * 2);
    ASSERT_EQ(summary->meanRates.size(), 2u);
    EXPECT_EQ(summary->meanRates[0].first, 1);
    // (0.9 + 0.7) / 2 = 0.8 for size 1, and (1.0 + 0.95) / 2 = 0.975 for size 2.
    EXPECT_NEAR(summary->meanRates[0].second, 0.8, 1e-9);
    EXPECT_NEAR(summary->meanRates[1].second, 0.975, 1e-9);
    EXPECT_DOUBLE_EQ(summary->minutes, 0.02);
    const std::string text = summary->Describe();
    EXPECT_NE(text.find("2 patterns, 3 samples each, 400 strokes"), std::string::npos) << text;
    EXPECT_NE(text.find("with 1 to 2 training samples: 80.0% 97.5%"), std::string::npos) << text;
    // The weakest pattern is taken from the largest training size, so Star counts with 95%, not
    // with its earlier 70%.
    EXPECT_NE(text.find("Weakest with 2 training samples: Star 95.0%"), std::string::npos) << text;
}

TEST(BatchSummary, NamesNoWeakestPatternWhenAllAreRecognised) {
    auto summary = BatchSummary::Parse(
        "1 geometric medium 1 Circle 1.000\n"
        "1 geometric medium 1 Star 1.000\n");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->Describe().find("Weakest"), std::string::npos);
}

TEST(BatchSummary, AReportWithoutRateLinesGivesNothing) {
    EXPECT_FALSE(BatchSummary::Parse(""));
    EXPECT_FALSE(
        BatchSummary::Parse("Subject = 1, Recognizer = geometric\n\nEndTime(ms) = 1, "
                            "Minutes = 0.00\n"));
    // An unreadable path gives the same empty result and does not throw.
    EXPECT_FALSE(BatchSummary::ReadMainReport("/nonexistent/geometric_main_1.txt"));
}

}  // namespace
