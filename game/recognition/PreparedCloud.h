#pragma once
// A point cloud laid out for the fast matcher: x, y and turning angle in separate arrays so
// that nearest-point searches read whole vector lanes, plus a coarse distance field. Templates
// build theirs once; a stroke builds one per classification.
//
// The distance field holds, for every cell of a square grid over [-1, 1]² (where every
// prepared point lies), a lower bound of the distance from any position in that cell to the
// nearest point of this cloud. A sum of such bounds can never exceed the real sum of nearest
// distances, so a template whose bound already fails can be given up without searching.

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "game/recognition/PatternsUtils.h"

namespace PatternRecognition {

// What a search starts from and a distance that cannot be had reports.
inline constexpr float LargestDistance = std::numeric_limits<float>::max();

struct PreparedCloud {
    static constexpr float FieldHalfExtent = 1.0f;
    // The cell of a position outside the grid (a field holds a 0 bound for it at that index
    // when its size per side is 16 or 32, see CellOf).
    static constexpr int NoCell = 0xFFFF;

    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> theta;
    int count = 0;
    bool usable = false;  // at least one point and every value finite

    int fieldSize = 0;         // cells per side; 0 when there is no field
    std::vector<float> field;  // fieldSize² row by row, then the 0 of "outside"
    // The cell of every point in a grid of 16 and of 32 per side; outside the grid, the
    // index just past that grid's cells.
    std::vector<uint16_t> cells16;
    std::vector<uint16_t> cells32;
    // For 64 points: all x, then all y, then all turning angles, each in TableOrder.
    std::vector<float> tableOrdered;

    // fieldSize 0: no field.
    static PreparedCloud From(std::span<const Point> points, int fieldSize = 0);
    // The same into an existing cloud, reusing its storage.
    static void Fill(PreparedCloud& cloud, std::span<const Point> points, int fieldSize = 0);
    static int CellOf(float x, float y, int size);
    // The order in which a 64-point cloud's points are searched against another: eight apart,
    // so each block of eight spans the whole stroke and a sum that is going to be large grows
    // large early.
    static const std::array<uint8_t, 64>& TableOrder();
};

}  // namespace PatternRecognition
