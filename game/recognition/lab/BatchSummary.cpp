/*
 * Reads a batch test's text report back into figures and words them for display. Parse goes
 * through the report once, gathering a sum and a count per training size along with every rate
 * line, then derives the means and the rates at the largest size. Describe and StrokesTested work
 * only from those stored results. Rates are fractions throughout and become percentages only when
 * printed.
 */
#include "game/recognition/lab/BatchSummary.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "game/recognition/S_PatternRecorder.h"

namespace PatternRecognition {

namespace {

std::string Percent(double rate) {
    // A rate of 0.987 prints as 98.7%.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", rate * 100.0);
    return buffer;
}

}  // namespace

std::optional<BatchSummary> BatchSummary::ReadMainReport(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

// Lines that fit neither form are skipped, so headings and blank lines do no harm. If several
// end-time lines occur, the last one sets the minutes.
std::optional<BatchSummary> BatchSummary::Parse(const std::string& report) {
    // training size -> (sum of rates, count); pattern names in first-seen order
    std::map<int, std::pair<double, int>> sums;
    std::vector<std::string> names;
    std::vector<std::pair<int, PatternRate>> lines;
    BatchSummary summary;
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        double minutes = 0.0;
        long long endTime = 0;
        if (std::sscanf(line.c_str(), "EndTime(ms) = %lld, Minutes = %lf", &endTime, &minutes) ==
            2) {
            summary.minutes = minutes;
            continue;
        }
        // "<subject> geometric <speed> <training size> <pattern> <rate>"
        std::istringstream fields(line);
        std::string subject, recognizer, speed, name;
        int training = 0;
        double rate = 0.0;
        // Fields are split at whitespace, so a pattern name must be a single word: with "Two
        // Words" the rate would be read from "Words", fail, and the line would be skipped.
        if (!(fields >> subject >> recognizer >> speed >> training >> name >> rate)) continue;
        if (recognizer != "geometric" || training < 1) continue;
        // Rates 0.9 and 1.0 at one training size give a sum of 1.9 over 2 lines, a mean of 0.95.
        sums[training].first += rate;
        sums[training].second += 1;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        lines.push_back({training, {name, rate}});
    }
    // Past this check the map has at least one entry, which the rbegin below relies on, and every
    // count is at least 1, so no mean divides by zero.
    if (sums.empty()) return std::nullopt;
    summary.patterns = static_cast<int>(names.size());
    const int largest = sums.rbegin()->first;
    summary.samplesPerPattern = largest + 1;
    // The map is ordered by training size, so meanRates comes out ascending and Describe can take
    // its front and back as the range.
    for (const auto& [training, sum] : sums)
        summary.meanRates.emplace_back(training, sum.first / sum.second);
    for (const auto& [training, rate] : lines)
        if (training == largest) summary.ratesAtLargest.push_back(rate);
    return summary;
}

int BatchSummary::StrokesTested() const {
    // Counts NumRandomTests strokes per pattern for each training size from 1 to the largest. With
    // 10 samples and 16 patterns that is 9 * 16 = 144 times NumRandomTests.
    return (samplesPerPattern - 1) * S_PatternRecorder::NumRandomTests * patterns;
}

std::string BatchSummary::Describe() const {
    std::string out = "Batch test: " + std::to_string(patterns) + " patterns, " +
                      std::to_string(samplesPerPattern) + " samples each, " +
                      std::to_string(StrokesTested()) + " strokes";
    char minutesText[32];
    std::snprintf(minutesText, sizeof minutesText, " in %.2f min", minutes);
    out += minutesText;
    if (!meanRates.empty()) {
        out += "\nMean rate with " + std::to_string(meanRates.front().first) + " to " +
               std::to_string(meanRates.back().first) + " training samples:";
        for (const auto& entry : meanRates)
            out += " " + Percent(entry.second);
    }
    if (!ratesAtLargest.empty()) {
        const auto weakest = std::min_element(
            ratesAtLargest.begin(), ratesAtLargest.end(),
            [](const PatternRate& a, const PatternRate& b) { return a.rate < b.rate; });
        // Left out when even the lowest rate is perfect. On a tie min_element returns the first,
        // so the pattern earliest in the report is named.
        if (weakest->rate < 1.0)
            out += "\nWeakest with " + std::to_string(samplesPerPattern - 1) +
                   " training samples: " + weakest->name + " " + Percent(weakest->rate);
    }
    return out;
}

}  // namespace PatternRecognition
