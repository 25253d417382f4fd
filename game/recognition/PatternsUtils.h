#pragma once
// Geometry shared by stroke preparation and template preparation: equal arc-length
// resampling, scaling to a unit box that keeps the aspect ratio, centring, and the naming rule
// that turns a template name into its pattern category. Every operation returns a new array.
// Also the shared unseeded random draws of the recogniser test tools.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace PatternRecognition {

using Point = Engine::Vector2;

class PatternsUtils {
  public:
    static constexpr int SAMPLING_RESOLUTION = 64;

    static std::vector<Point> Resample(std::span<const Point> path, int n);
    static float PathLength(std::span<const Point> path);
    // Lowest and highest corner; an empty path gives an inverted box.
    static std::pair<Point, Point> BoundingBox(std::span<const Point> path);
    static std::vector<Point> NewScale(std::span<const Point> path);
    static Point Centroid(std::span<const Point> path);
    static std::vector<Point> TranslateTo(std::span<const Point> path, Point p);
    static std::string ParseName(std::string_view s);
    static float EuclideanDistance(Point a, Point b);
    static float SqrEuclideanDistance(Point a, Point b);

    // True when the path has at least two distinct points, i.e. it can be scaled.
    static bool HasExtent(std::span<const Point> path);

    // Uniform in [low, high], both ends included.
    static int Random(int low, int high);
    // num distinct values of [low, high]; a draw equal to an earlier one is drawn again. Asking
    // for more values than the range holds answers every value of the range once.
    static std::vector<int> Random(int low, int high, int num);
    // Makes the current runtime's generator reproducible (tools and tests).
    static void SeedRandom(uint32_t seed);
};

}  // namespace PatternRecognition
