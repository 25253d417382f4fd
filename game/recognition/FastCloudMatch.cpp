#include "game/recognition/FastCloudMatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PatternRecognition {

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Squared distances from (px, py, pt) to every point of the cloud, into out; answers the
// smallest. The expression is the plain search's, term for term, so the values are identical.
float SquaredDistances(float px, float py, float pt, const PreparedCloud& c, float* out) {
    const int n = c.count;
    int j = 0;
    float smallest = kInfinity;
#if defined(__SSE2__)
    const __m128 vx = _mm_set1_ps(px);
    const __m128 vy = _mm_set1_ps(py);
    const __m128 vt = _mm_set1_ps(pt);
    __m128 vmin = _mm_set1_ps(kInfinity);
    for (; j + 4 <= n; j += 4) {
        const __m128 dx = _mm_sub_ps(vx, _mm_loadu_ps(c.x.data() + j));
        const __m128 dy = _mm_sub_ps(vy, _mm_loadu_ps(c.y.data() + j));
        const __m128 dt = _mm_sub_ps(vt, _mm_loadu_ps(c.theta.data() + j));
        const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)),
                                     _mm_mul_ps(dt, dt));
        _mm_storeu_ps(out + j, sq);
        vmin = _mm_min_ps(vmin, sq);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, vmin);
    smallest = std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
#endif
    for (; j < n; ++j) {
        const float dx = px - c.x[static_cast<size_t>(j)];
        const float dy = py - c.y[static_cast<size_t>(j)];
        const float dt = pt - c.theta[static_cast<size_t>(j)];
        const float sq = dx * dx + dy * dy + dt * dt;
        out[j] = sq;
        smallest = std::min(smallest, sq);
    }
    return smallest;
}

// The plain search starts from the largest finite float and replaces only on a smaller
// distance, so a point whose every distance overflows answers that float and no index.
float RootOf(float smallestSquare) {
    return smallestSquare == kInfinity ? kLargest : std::sqrt(smallestSquare);
}

// The plain search keeps the first index whose (rounded) square root is the smallest; two
// different squares can round to the same root, so the first such index is looked for among
// the squares close enough to the smallest.
int FirstIndexOf(const float* squares, int n, float smallestSquare, float root) {
    if (smallestSquare == kInfinity) return -1;
    const float near = smallestSquare * 1.000001f;
    for (int j = 0; j < n; ++j) {
        if (squares[j] <= near && std::sqrt(squares[j]) == root) return j;
    }
    return -1;
}

}  // namespace

float FastCloudMatch::CloudDistance(const PreparedCloud& a, const PreparedCloud& b, float bound) {
    std::array<float, 64> small{};
    std::vector<float> large;
    float* squares = small.data();
    if (b.count > 64 || a.count > 64) {
        large.resize(static_cast<size_t>(std::max(a.count, b.count)));
        squares = large.data();
    }
    std::array<bool, 64> smallMatched{};
    std::vector<char> largeMatched;
    auto matched = [&](int k) -> bool {
        return b.count > 64 ? largeMatched[static_cast<size_t>(k)] != 0
                            : smallMatched[static_cast<size_t>(k)];
    };
    if (b.count > 64) largeMatched.assign(static_cast<size_t>(b.count), 0);

    float sum = 0.0f;
    for (int i = 0; i < a.count; ++i) {
        const size_t ii = static_cast<size_t>(i);
        const float smallest = SquaredDistances(a.x[ii], a.y[ii], a.theta[ii], b, squares);
        const float d = RootOf(smallest);
        const int k = FirstIndexOf(squares, b.count, smallest, d);
        if (k >= 0) {
            if (b.count > 64)
                largeMatched[static_cast<size_t>(k)] = 1;
            else
                smallMatched[static_cast<size_t>(k)] = true;
        }
        sum += d;
        if (sum >= bound) return sum;
    }
    for (int j = 0; j < b.count; ++j) {
        if (matched(j)) continue;
        const size_t jj = static_cast<size_t>(j);
        const float smallest = SquaredDistances(b.x[jj], b.y[jj], b.theta[jj], a, squares);
        sum += RootOf(smallest);
        if (sum >= bound) return sum;
    }
    return sum;
}

float FastCloudMatch::GreedyCloudMatch(const PreparedCloud& a, const PreparedCloud& b,
                                       float bound) {
    const float forward = CloudDistance(a, b, bound);
    // Once the first sum is known and acceptable, the second only matters below it.
    const float backward = CloudDistance(b, a, std::min(bound, forward));
    return std::min(forward, backward);
}

}  // namespace PatternRecognition
