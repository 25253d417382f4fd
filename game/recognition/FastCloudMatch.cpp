#include "game/recognition/FastCloudMatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/recognition/CloudTable.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace PatternRecognition {

namespace {

// Squared distances from (px, py, pt) to every point of the cloud, written to out; answers
// the smallest. Same expression as the plain search, term for term.
[[maybe_unused]] float SquaresPortable(float px, float py, float pt, const PreparedCloud& c,
                                       float* out) {
    float smallest = std::numeric_limits<float>::infinity();
    for (int j = 0; j < c.count; ++j) {
        const size_t jj = static_cast<size_t>(j);
        const float dx = px - c.x[jj];
        const float dy = py - c.y[jj];
        const float dt = pt - c.theta[jj];
        out[j] = dx * dx + dy * dy + dt * dt;
        smallest = std::min(smallest, out[j]);
    }
    return smallest;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) float SquaresAvx2(float px, float py, float pt,
                                                  const PreparedCloud& c, float* out) {
    const int n = c.count;
    const __m256 vx = _mm256_set1_ps(px), vy = _mm256_set1_ps(py), vt = _mm256_set1_ps(pt);
    // Two minimum chains so the loop is not held up by one of them.
    __m256 m0 = _mm256_set1_ps(std::numeric_limits<float>::infinity()), m1 = m0;
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        for (int h = 0; h < 2; ++h) {
            const int o = j + 8 * h;
            const __m256 dx = _mm256_sub_ps(vx, _mm256_loadu_ps(c.x.data() + o));
            const __m256 dy = _mm256_sub_ps(vy, _mm256_loadu_ps(c.y.data() + o));
            const __m256 dt = _mm256_sub_ps(vt, _mm256_loadu_ps(c.theta.data() + o));
            const __m256 sq = _mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dt, dt));
            _mm256_storeu_ps(out + o, sq);
            if (h == 0)
                m0 = _mm256_min_ps(m0, sq);
            else
                m1 = _mm256_min_ps(m1, sq);
        }
    }
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, _mm256_min_ps(m0, m1));
    float smallest = lanes[0];
    for (int k = 1; k < 8; ++k)
        smallest = std::min(smallest, lanes[k]);
    for (; j < n; ++j) {
        const size_t jj = static_cast<size_t>(j);
        const float dx = px - c.x[jj];
        const float dy = py - c.y[jj];
        const float dt = pt - c.theta[jj];
        out[j] = dx * dx + dy * dy + dt * dt;
        smallest = std::min(smallest, out[j]);
    }
    return smallest;
}
#endif

#if defined(__SSE2__)
float SquaresSse2(float px, float py, float pt, const PreparedCloud& c, float* out) {
    const int n = c.count;
    const __m128 vx = _mm_set1_ps(px), vy = _mm_set1_ps(py), vt = _mm_set1_ps(pt);
    __m128 m[4];
    for (auto& v : m)
        v = _mm_set1_ps(std::numeric_limits<float>::infinity());
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        for (int h = 0; h < 4; ++h) {
            const int o = j + 4 * h;
            const __m128 dx = _mm_sub_ps(vx, _mm_loadu_ps(c.x.data() + o));
            const __m128 dy = _mm_sub_ps(vy, _mm_loadu_ps(c.y.data() + o));
            const __m128 dt = _mm_sub_ps(vt, _mm_loadu_ps(c.theta.data() + o));
            const __m128 sq =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dt, dt));
            _mm_storeu_ps(out + o, sq);
            m[h] = _mm_min_ps(m[h], sq);
        }
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, _mm_min_ps(_mm_min_ps(m[0], m[1]), _mm_min_ps(m[2], m[3])));
    float smallest = std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
    for (; j < n; ++j) {
        const size_t jj = static_cast<size_t>(j);
        const float dx = px - c.x[jj];
        const float dy = py - c.y[jj];
        const float dt = pt - c.theta[jj];
        out[j] = dx * dx + dy * dy + dt * dt;
        smallest = std::min(smallest, out[j]);
    }
    return smallest;
}
#endif

// The first index whose square is at most near and whose root equals root; the candidates
// are found a vector at a time, and the first of them is nearly always the answer.
[[maybe_unused]] int FirstIndexPortable(const float* squares, int n, float smallest, float near,
                                        float root) {
    for (int j = 0; j < n; ++j)
        if (squares[j] == smallest || (squares[j] <= near && std::sqrt(squares[j]) == root))
            return j;
    return -1;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) int FirstIndexAvx2(const float* squares, int n, float smallest,
                                                   float near, float root) {
    if (n != 64) return FirstIndexPortable(squares, n, smallest, near, root);
    // One bit per point at most near the smallest square, built without branches; the first
    // is nearly always the answer.
    const __m256 vnear = _mm256_set1_ps(near);
    uint64_t mask = 0;
    for (int j = 0; j < 64; j += 8) {
        const unsigned bits = static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(squares + j), vnear, _CMP_LE_OQ)));
        mask |= static_cast<uint64_t>(bits) << j;
    }
    while (mask) {
        const int k = std::countr_zero(mask);
        // The smallest square itself needs no root to compare.
        if (squares[k] == smallest || std::sqrt(squares[k]) == root) return k;
        mask &= mask - 1;
    }
    return -1;
}

#endif

#if defined(__SSE2__)
int FirstIndexSse2(const float* squares, int n, float smallest, float near, float root) {
    const __m128 vnear = _mm_set1_ps(near);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        unsigned mask =
            static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(squares + j), vnear)));
        while (mask) {
            const int k = j + std::countr_zero(mask);
            if (squares[k] == smallest || std::sqrt(squares[k]) == root) return k;
            mask &= mask - 1;
        }
    }
    for (; j < n; ++j)
        if (squares[j] == smallest || (squares[j] <= near && std::sqrt(squares[j]) == root))
            return j;
    return -1;
}
#endif

using FirstIndexFn = int (*)(const float*, int, float, float, float);

FirstIndexFn ChooseFirstIndex() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return FirstIndexAvx2;
#endif
#if defined(__SSE2__)
    return FirstIndexSse2;
#else
    return FirstIndexPortable;
#endif
}

const FirstIndexFn FirstIndex = ChooseFirstIndex();

using SquaresFn = float (*)(float, float, float, const PreparedCloud&, float*);

SquaresFn ChooseSquares() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return SquaresAvx2;
#endif
#if defined(__SSE2__)
    return SquaresSse2;
#else
    return SquaresPortable;
#endif
}

const SquaresFn Squares = ChooseSquares();

// The plain search starts from the largest finite float and keeps the first point whose
// distance (the rounded square root) is strictly smaller. Its distance is the root of the
// smallest square; its index is the first point whose root equals that, which is the first
// point of smallest square unless a slightly larger square earlier rounds to the same root.
float NearestDistance(float px, float py, float pt, const PreparedCloud& c, float* squares,
                      int* index) {
    const float smallest = Squares(px, py, pt, c, squares);
    if (!(smallest < std::numeric_limits<float>::infinity())) {
        if (index) *index = -1;
        return LargestDistance;
    }
    const float d = std::sqrt(smallest);
    if (index) {
        *index = FirstIndex(squares, c.count, smallest, smallest * 1.000001f, d);
    }
    return d;
}

// Points of the first cloud are visited spread over the whole stroke (every fourth, then the
// ones between), so a sum that is going to be large grows large early.
const std::array<uint8_t, 64>& SpreadOrder() {
    static const std::array<uint8_t, 64> order = [] {
        std::array<uint8_t, 64> o{};
        size_t k = 0;
        for (int offset : {0, 2, 1, 3})
            for (int i = offset; i < 64; i += 4)
                o[k++] = static_cast<uint8_t>(i);
        return o;
    }();
    return order;
}

}  // namespace

float FastCloudMatch::LowerBound(const PreparedCloud& a, const PreparedCloud& b, float* each) {
    const size_t na = static_cast<size_t>(a.count);
    float sum = 0.0f;
    const std::vector<uint16_t>* cells = b.fieldSize == 16   ? &a.cells16
                                         : b.fieldSize == 32 ? &a.cells32
                                                             : nullptr;
    if (!cells || cells->size() != na) {
        if (each) std::fill(each, each + na, 0.0f);
        return 0.0f;
    }
    // The field's last entry is the 0 bound of positions outside the grid.
    const uint16_t* c = cells->data();
    const float* field = b.field.data();
    // Four partial sums, so the additions do not wait on each other; the bound is only ever
    // compared with a margin for rounding.
    float part[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    size_t i = 0;
    for (; i + 4 <= na; i += 4)
        for (size_t u = 0; u < 4; ++u) {
            const float v = field[c[i + u]];
            if (each) each[i + u] = v;
            part[u] += v;
        }
    for (; i < na; ++i) {
        const float v = field[c[i]];
        if (each) each[i] = v;
        sum += v;
    }
    return sum + ((part[0] + part[1]) + (part[2] + part[3]));
}

float FastCloudMatch::CloudDistance(const PreparedCloud& a, const PreparedCloud& b, float bound,
                                    bool* firstLoopReached) {
    if (firstLoopReached) *firstLoopReached = false;
    const size_t na = static_cast<size_t>(a.count), nb = static_cast<size_t>(b.count);
    std::array<float, 64> smallSquares;  // each written before it is read
    std::array<float, 64> smallTerms;
    std::array<bool, 64> smallMatched{};
    std::vector<float> largeSquares, largeTerms;
    std::unique_ptr<bool[]> largeMatched;
    float* squares = smallSquares.data();
    float* terms = smallTerms.data();
    bool* matched = smallMatched.data();
    if (na > 64 || nb > 64) {
        largeSquares.resize(std::max(na, nb));
        largeTerms.resize(na);
        largeMatched = std::make_unique<bool[]>(nb);
        squares = largeSquares.data();
        terms = largeTerms.data();
        matched = largeMatched.get();
    }

    // The running total only decides when to stop: the distances found so far plus the
    // distance field's lower bounds for the points not yet searched. It is summed in another
    // order than the plain sum, so it must clear the bound by more than any rounding.
    const float stopAt = bound * 1.0001f;
    float running = LowerBound(a, b, squares);
    float* lower = squares;  // LowerBound left each point's bound here
    std::array<float, 64> smallLower;
    std::vector<float> largeLower;
    if (na > 64) {
        largeLower.assign(lower, lower + na);
        lower = largeLower.data();
    } else {
        std::copy(lower, lower + na, smallLower.begin());
        lower = smallLower.data();
    }
    if (running >= stopAt) {
        if (firstLoopReached) *firstLoopReached = true;
        return running;
    }
    const bool spread = na == 64;
    for (size_t k = 0; k < na; ++k) {
        const size_t i = spread ? SpreadOrder()[k] : k;
        int index = -1;
        terms[i] = NearestDistance(a.x[i], a.y[i], a.theta[i], b, squares, &index);
        if (index >= 0) matched[index] = true;
        running += terms[i] - lower[i];
        if (running >= stopAt) {
            if (firstLoopReached) *firstLoopReached = true;
            return running;
        }
    }
    float sum = 0.0f;
    for (size_t i = 0; i < na; ++i)
        sum += terms[i];
    if (firstLoopReached) *firstLoopReached = sum >= stopAt;
    if (sum >= bound) return sum;
    for (size_t j = 0; j < nb; ++j) {
        if (matched[j]) continue;
        sum += NearestDistance(b.x[j], b.y[j], b.theta[j], a, squares, nullptr);
        if (sum >= bound) return sum;
    }
    return sum;
}

float FastCloudMatch::GreedyCloudMatch(const PreparedCloud& a, const PreparedCloud& b, float bound,
                                       const float* lowerAB, float lowerSumAB) {
    if (a.count == 64 && b.count == 64 && !a.tableOrdered.empty()) {
        if (lowerAB) return CloudTable::Match(a, b, bound, lowerAB, lowerSumAB);
        std::array<float, 64> lower;
        const float sum = LowerBound(a, b, lower.data());
        return CloudTable::Match(a, b, bound, lower.data(), sum);
    }
    bool decided = false;
    const float forward = CloudDistance(a, b, bound, &decided);
    if (decided) return forward;
    // Once the first sum is known and acceptable, the second only matters below it.
    const float backward = CloudDistance(b, a, std::min(bound, forward));
    return std::min(forward, backward);
}

}  // namespace PatternRecognition
