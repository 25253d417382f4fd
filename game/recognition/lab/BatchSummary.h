#pragma once
// What a developer wants to read off a batch test at a glance: how many patterns and samples
// it covered and the mean recognition rate per training size, read back from the main report
// the test wrote (one rate line per training size and pattern, then the end time).

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PatternRecognition {

struct BatchSummary {
    struct PatternRate {
        std::string name;
        double rate = 0.0;
    };

    int patterns = 0;
    int samplesPerPattern = 0;  // the largest training size plus one
    // (training size, mean rate over the patterns), by training size.
    std::vector<std::pair<int, double>> meanRates;
    // Each pattern's rate at the largest training size, in report order.
    std::vector<PatternRate> ratesAtLargest;
    double minutes = 0.0;

    // Nothing when the file cannot be read or holds no rate line.
    static std::optional<BatchSummary> ReadMainReport(const std::filesystem::path& path);
    static std::optional<BatchSummary> Parse(const std::string& report);

    int StrokesTested() const;
    // A few lines for the developer scene's information text.
    std::string Describe() const;
};

}  // namespace PatternRecognition
