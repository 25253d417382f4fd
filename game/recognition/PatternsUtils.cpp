/*
 * Resamples, scales and moves point paths, and draws random integers. The geometry functions only
 * read the path they are given; NewScale builds on BoundingBox, and Resample on EuclideanDistance.
 * Both Random forms and SeedRandom work on one shared generator, so each draw affects the ones
 * after it.
 */
#include "game/recognition/PatternsUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/core/RuntimeLocal.h"

namespace PatternRecognition {

namespace {

// Unseeded, each runtime draws differently; SeedRandom makes a run repeatable.
struct Generator {
    std::mt19937 engine{std::random_device{}()};
};
Engine::RuntimeLocal<Generator> g_generator;

std::mt19937& SharedGenerator() {
    return g_generator.Get().engine;
}

}  // namespace

std::vector<Point> PatternsUtils::Resample(std::span<const Point> path, int n) {
    if (n <= 0) return {};
    std::vector<Point> output(static_cast<size_t>(n));
    if (path.empty()) return output;
    output[0] = path[0];
    int count = 1;
    // Each segment's length once, for the path length (summed in the same order as
    // PathLength) and for the walk; kept between calls, as every stroke is resampled.
    thread_local std::vector<float> segments;
    // Old values may remain after the resize, but entries from 1 on are overwritten before use and
    // entry 0 is never read.
    segments.resize(path.size());
    for (size_t j = 1; j < path.size(); ++j)
        segments[j] = EuclideanDistance(path[j - 1], path[j]);
    float length = 0.0f;
    for (size_t j = 1; j < path.size(); ++j)
        length += segments[j];
    // With n = 1 this divides by zero. A positive length then gives infinity, so the walk adds
    // nothing and path[0] is the only sample; a zero length gives NaN, which the negated test
    // below catches together with 0.
    const float interval = length / static_cast<float>(n - 1);
    // A path without length would never advance below; every sample is its one point.
    if (!(interval > 0.0f)) {
        std::fill(output.begin(), output.end(), path[0]);
        return output;
    }
    float accumulated = 0.0f;
    for (size_t j = 1; j < path.size(); ++j) {
        float d = segments[j];
        Point start = path[j - 1];
        // One segment can yield several samples. For (0,0), (4,0), (6,0) and n = 3 the interval is
        // 3: the first segment gives t = 0.75 and the sample (3,0), leaving 1 over; the second
        // gives t = (3 - 1) / 2 = 1 and the sample (6,0).
        if (accumulated + d >= interval) {
            do {
                float t = (interval - accumulated) / d;
                // An infinite length makes the division NaN, for which the midpoint is taken.
                t = std::isnan(t) ? 0.5f : Engine::Mathf::Clamp01(t);
                Point q = start * (1.0f - t) + path[j] * t;
                // Rounding can produce one sample too many; it has nowhere to go.
                if (count < n) output[static_cast<size_t>(count++)] = q;
                // The rest of the segment is walked from the new sample, so d must shrink to what
                // is left beyond it.
                start = q;
                d = (accumulated + d) - interval;
                accumulated = 0.0f;
            } while (d >= interval);
            accumulated = d;
        } else {
            accumulated += d;
        }
    }
    // Rounding can also leave the walk just short of the last interval; the path's end point then
    // fills the last place.
    if (count == n - 1) output[static_cast<size_t>(n - 1)] = path.back();
    return output;
}

float PatternsUtils::PathLength(std::span<const Point> path) {
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        length += EuclideanDistance(path[i - 1], path[i]);
    return length;
}

// The infinite starting values let the first point set all four sides. A NaN coordinate loses each
// comparison and is skipped.
std::pair<Point, Point> PatternsUtils::BoundingBox(std::span<const Point> path) {
    float minX = std::numeric_limits<float>::infinity();
    float minY = std::numeric_limits<float>::infinity();
    float maxX = -std::numeric_limits<float>::infinity();
    float maxY = -std::numeric_limits<float>::infinity();
    for (const Point& p : path) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {{minX, minY}, {maxX, maxY}};
}

// Maps the box so that its longer side is 1 and its middle lies at the origin. A 4 by 2 box has s
// = 0.25, so x runs from -0.5 to 0.5 and y from -0.25 to 0.25. The path needs some extent, or s is
// not finite.
std::vector<Point> PatternsUtils::NewScale(std::span<const Point> path) {
    const auto [min, max] = BoundingBox(path);
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float s = 1.0f / std::max(w, h);
    std::vector<Point> out;
    out.reserve(path.size());
    for (const Point& p : path) {
        out.emplace_back(-0.5f * w * s + s * (p.x - min.x), -0.5f * h * s + s * (p.y - min.y));
    }
    return out;
}

// The plain mean of the points; an empty path gives NaN, as it divides 0 by 0.
Point PatternsUtils::Centroid(std::span<const Point> path) {
    float cx = 0.0f, cy = 0.0f;
    for (const Point& p : path) {
        cx += p.x;
        cy += p.y;
    }
    const float n = static_cast<float>(path.size());
    return {cx / n, cy / n};
}

// Subtracts p, so whatever lies at p ends up at the origin.
std::vector<Point> PatternsUtils::TranslateTo(std::span<const Point> path, Point p) {
    std::vector<Point> out;
    out.reserve(path.size());
    for (const Point& q : path)
        out.emplace_back(q.x - p.x, q.y - p.y);
    return out;
}

// Cuts digits from the end only: "Circle12" gives "Circle", "A1b2" gives "A1b", and "42" gives an
// empty name.
std::string PatternsUtils::ParseName(std::string_view s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] >= '0' && s[end - 1] <= '9')
        --end;
    return std::string(s.substr(0, end));
}

float PatternsUtils::EuclideanDistance(Point a, Point b) {
    return std::sqrt(SqrEuclideanDistance(a, b));
}

float PatternsUtils::SqrEuclideanDistance(Point a, Point b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The whole path is checked for finite values first, because a NaN would differ from path[0] and
// pass as a second point. An empty path answers false.
bool PatternsUtils::HasExtent(std::span<const Point> path) {
    for (const Point& p : path) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    for (const Point& p : path) {
        if (p.x != path[0].x || p.y != path[0].y) return true;
    }
    return false;
}

int PatternsUtils::Random(int low, int high) {
    if (high < low) std::swap(low, high);
    std::uniform_int_distribution<int> pick(low, high);
    return pick(SharedGenerator());
}

std::vector<int> PatternsUtils::Random(int low, int high, int num) {
    if (high < low) std::swap(low, high);
    // Computed in long long, since the full int range holds more values than an int can count.
    const long long range = static_cast<long long>(high) - low + 1;
    std::vector<int> values;
    if (num <= 0) return values;
    if (num >= range) {
        for (long long v = low; v <= high; ++v)
            values.push_back(static_cast<int>(v));
        std::shuffle(values.begin(), values.end(), SharedGenerator());
        return values;
    }
    values.reserve(static_cast<size_t>(num));
    // Ends because num is below the range here, so an unused value is always left to draw.
    while (static_cast<int>(values.size()) < num) {
        int v = Random(low, high);
        if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    }
    return values;
}

void PatternsUtils::SeedRandom(uint32_t seed) {
    SharedGenerator().seed(seed);
}

}  // namespace PatternRecognition
