#pragma once
// The recogniser's answer to one stroke: the matched pattern's category name and the distance
// of the template that matched, or ("", -1) when nothing matched.

#include <string>
#include <utility>

namespace PatternRecognition {

struct MyResult {
    std::string matchedSample;
    float score = -1.0f;

    MyResult() = default;
    MyResult(std::string name, float distance) : matchedSample(std::move(name)), score(distance) {}

    static MyResult None() { return {}; }
    bool IsMatch() const { return !matchedSample.empty(); }
    bool operator==(const MyResult&) const = default;
};

}  // namespace PatternRecognition
