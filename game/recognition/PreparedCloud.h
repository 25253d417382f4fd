#pragma once
// A point cloud laid out for the fast matcher: x, y and turning angle in separate arrays so
// that nearest-point searches read whole vector lanes. Templates build theirs once; a stroke
// builds one per classification. A cloud with a non-finite value is marked unusable.

#include <cstdint>
#include <span>
#include <vector>

#include "game/recognition/PatternsUtils.h"

namespace PatternRecognition {

struct PreparedCloud {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> theta;
    int count = 0;
    bool usable = false;  // at least one point and every value finite
    // Which cells of an 8 x 8 grid over [-1, 1]² the points touch: a cheap likeness used
    // only to choose the order in which templates are tried.
    uint64_t occupancy = 0;

    static PreparedCloud From(std::span<const Point> points);
};

}  // namespace PatternRecognition
