/*
 * Collects scored results, ranks them and turns them into lists or comma-separated text. AddResult
 * only appends, so SortDescending has to run before entry 0, which the header's accessors read, is
 * the best one. Names, scores and both texts follow the current order of the list.
 */
#include "game/recognition/NBestList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace PatternRecognition {

const NBestList NBestList::Empty{};

// A NaN score on either side passes neither test, so the answer is 0.
int NBestResult::CompareTo(const NBestResult& other) const {
    if (score < other.score) return -1;
    if (score > other.score) return 1;
    return 0;
}

// The pointer form of any_cast gives null for another type or an empty any instead of throwing its
// own exception.
int NBestResult::CompareTo(const std::any& other) const {
    if (const auto* result = std::any_cast<NBestResult>(&other)) return CompareTo(*result);
    throw std::invalid_argument("object is not a Result");
}

void NBestList::AddResult(std::string name, double score, double distance, double angle) {
    _results.push_back({std::move(name), score, distance, angle});
}

void NBestList::SortDescending() {
    std::stable_sort(_results.begin(), _results.end(),
                     [](const NBestResult& a, const NBestResult& b) { return a.CompareTo(b) < 0; });
}

// Answers a copy, so it stays valid when the list later grows or is sorted.
std::optional<NBestResult> NBestList::Item(int index) const {
    if (index < 0 || index >= Count()) return std::nullopt;
    return _results[static_cast<size_t>(index)];
}

std::vector<std::string> NBestList::Names() const {
    std::vector<std::string> out;
    for (const NBestResult& r : _results)
        out.push_back(r.name);
    return out;
}

std::vector<double> NBestList::Scores() const {
    std::vector<double> out;
    for (const NBestResult& r : _results)
        out.push_back(r.score);
    return out;
}

std::string NBestList::NamesString() const {
    std::string out;
    for (const NBestResult& r : _results)
        out += r.name + ",";
    // Empty names at the end vanish with their commas: "A" and "" give "A,,", which becomes "A".
    while (!out.empty() && out.back() == ',')
        out.pop_back();
    return out;
}

std::string NBestList::ScoresString() const {
    std::string out;
    char buf[64];
    for (const NBestResult& r : _results) {
        // Rounded half away from zero to three decimals, written with exactly three.
        const double rounded = std::round(r.score * 1000.0) / 1000.0;
        // A score of 0.0625 becomes 62.5, then 63, and is written as "0.063".
        std::snprintf(buf, sizeof buf, "%.3f,", rounded);
        out += buf;
    }
    while (!out.empty() && out.back() == ',')
        out.pop_back();
    return out;
}

}  // namespace PatternRecognition
