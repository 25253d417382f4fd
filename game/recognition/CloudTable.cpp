#include "game/recognition/CloudTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace PatternRecognition {

namespace {

constexpr int N = 64;
constexpr float Infinity = std::numeric_limits<float>::infinity();

// The plain search's distance for a smallest square (none finite: its start value).
float RootOf(float smallest) {
    return smallest < Infinity ? std::sqrt(smallest) : LargestDistance;
}

// Squares between eight points of the first cloud (x, y, theta eight apart) and every point j
// of b, written to out[j * N + 0..7]; the eight smallest go to smallest. The same expression
// as the plain search, term for term.
[[maybe_unused]] void BlockPortable(const float* p, const PreparedCloud& b, float* out,
                                    float* smallest) {
    for (int k = 0; k < 8; ++k)
        smallest[k] = Infinity;
    for (int j = 0; j < N; ++j) {
        const size_t jj = static_cast<size_t>(j);
        for (int k = 0; k < 8; ++k) {
            const float dx = p[k] - b.x[jj];
            const float dy = p[N + k] - b.y[jj];
            const float dt = p[2 * N + k] - b.theta[jj];
            const float sq = dx * dx + dy * dy + dt * dt;
            out[j * N + k] = sq;
            smallest[k] = std::min(smallest[k], sq);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void BlockAvx2(const float* p, const PreparedCloud& b, float* out,
                                               float* smallest) {
    const __m256 px = _mm256_loadu_ps(p), py = _mm256_loadu_ps(p + N),
                 pt = _mm256_loadu_ps(p + 2 * N);
    // Four minimum chains so the loop is not held up by one of them.
    __m256 m[4];
    for (auto& v : m)
        v = _mm256_set1_ps(Infinity);
    const float *bx = b.x.data(), *by = b.y.data(), *bt = b.theta.data();
    for (int j = 0; j < N; j += 4) {
        for (int u = 0; u < 4; ++u) {
            const __m256 dx = _mm256_sub_ps(px, _mm256_broadcast_ss(bx + j + u));
            const __m256 dy = _mm256_sub_ps(py, _mm256_broadcast_ss(by + j + u));
            const __m256 dt = _mm256_sub_ps(pt, _mm256_broadcast_ss(bt + j + u));
            const __m256 sq = _mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dt, dt));
            _mm256_storeu_ps(out + (j + u) * N, sq);
            m[u] = _mm256_min_ps(m[u], sq);
        }
    }
    _mm256_storeu_ps(smallest, _mm256_min_ps(_mm256_min_ps(m[0], m[1]), _mm256_min_ps(m[2], m[3])));
}
#endif

#if defined(__SSE2__)
void BlockSse2(const float* p, const PreparedCloud& b, float* out, float* smallest) {
    const __m128 px0 = _mm_loadu_ps(p), px1 = _mm_loadu_ps(p + 4);
    const __m128 py0 = _mm_loadu_ps(p + N), py1 = _mm_loadu_ps(p + N + 4);
    const __m128 pt0 = _mm_loadu_ps(p + 2 * N), pt1 = _mm_loadu_ps(p + 2 * N + 4);
    __m128 m[4];
    for (auto& v : m)
        v = _mm_set1_ps(Infinity);
    for (int j = 0; j < N; j += 2) {
        for (int u = 0; u < 2; ++u) {
            const size_t jj = static_cast<size_t>(j + u);
            const __m128 bx = _mm_set1_ps(b.x[jj]), by = _mm_set1_ps(b.y[jj]),
                         bt = _mm_set1_ps(b.theta[jj]);
            const __m128 dx0 = _mm_sub_ps(px0, bx), dx1 = _mm_sub_ps(px1, bx);
            const __m128 dy0 = _mm_sub_ps(py0, by), dy1 = _mm_sub_ps(py1, by);
            const __m128 dt0 = _mm_sub_ps(pt0, bt), dt1 = _mm_sub_ps(pt1, bt);
            const __m128 sq0 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx0, dx0), _mm_mul_ps(dy0, dy0)),
                                          _mm_mul_ps(dt0, dt0));
            const __m128 sq1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx1, dx1), _mm_mul_ps(dy1, dy1)),
                                          _mm_mul_ps(dt1, dt1));
            _mm_storeu_ps(out + (j + u) * N, sq0);
            _mm_storeu_ps(out + (j + u) * N + 4, sq1);
            m[2 * u] = _mm_min_ps(m[2 * u], sq0);
            m[2 * u + 1] = _mm_min_ps(m[2 * u + 1], sq1);
        }
    }
    _mm_storeu_ps(smallest, _mm_min_ps(m[0], m[2]));
    _mm_storeu_ps(smallest + 4, _mm_min_ps(m[1], m[3]));
}
#endif

// The plain search keeps the first point whose distance (the rounded root) is strictly
// smaller, so its index is the first point whose root equals the smallest one: the first of
// the smallest square unless a slightly larger square earlier rounds to the same root. Every
// such square lies within this factor of the smallest.
constexpr float NearFactor = 1.000001f;

bool SameRoot(float square, float smallest, float root) {
    return square == smallest || std::sqrt(square) == root;
}

float RowMinimumPortable(const float* row) {
    float m = Infinity;
    for (int k = 0; k < N; ++k)
        m = std::min(m, row[k]);
    return m;
}

using BlockFn = void (*)(const float*, const PreparedCloud&, float*, float*);

// One bit per position k whose square is at most near[k] (or near, for every position).
uint64_t MaskEachPortable(const float* row, const float* near) {
    uint64_t mask = 0;
    for (int k = 0; k < N; ++k)
        mask |= static_cast<uint64_t>(row[k] <= near[k]) << k;
    return mask;
}

uint64_t MaskAllPortable(const float* row, float near) {
    uint64_t mask = 0;
    for (int k = 0; k < N; ++k)
        mask |= static_cast<uint64_t>(row[k] <= near) << k;
    return mask;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) float RowMinimumAvx2(const float* row) {
    __m256 m0 = _mm256_loadu_ps(row), m1 = _mm256_loadu_ps(row + 8);
    for (int k = 16; k < N; k += 16) {
        m0 = _mm256_min_ps(m0, _mm256_loadu_ps(row + k));
        m1 = _mm256_min_ps(m1, _mm256_loadu_ps(row + k + 8));
    }
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, _mm256_min_ps(m0, m1));
    float m = lanes[0];
    for (int k = 1; k < 8; ++k)
        m = std::min(m, lanes[k]);
    return m;
}

__attribute__((target("avx2"))) uint64_t MaskEachAvx2(const float* row, const float* near) {
    uint64_t mask = 0;
    for (int k = 0; k < N; k += 8) {
        const __m256 le =
            _mm256_cmp_ps(_mm256_loadu_ps(row + k), _mm256_loadu_ps(near + k), _CMP_LE_OQ);
        mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_ps(le))) << k;
    }
    return mask;
}

__attribute__((target("avx2"))) uint64_t MaskAllAvx2(const float* row, float near) {
    const __m256 vnear = _mm256_set1_ps(near);
    uint64_t mask = 0;
    for (int k = 0; k < N; k += 8) {
        const __m256 le = _mm256_cmp_ps(_mm256_loadu_ps(row + k), vnear, _CMP_LE_OQ);
        mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_ps(le))) << k;
    }
    return mask;
}
#endif

// What a complete table tells both sums: every point's nearest distance (by each cloud's own
// index) and whether it is the nearest of some point of the other cloud.
struct Nearest {
    std::array<float, N> rootOfA, rootOfB;
    std::array<bool, N> matchedA{}, matchedB{};
};

// One pass over the complete table finds b's nearest distances; if their sum already reaches
// stopAt, both directions are ruled out and the answer is false. Otherwise a second pass
// picks the nearest points. Row j holds b's point j against every position k: the lowest
// index of a at the row's smallest root is its nearest point, and each position's first row
// at its own smallest root is that position's nearest.
template <float (*RowMinimum)(const float*), uint64_t (*MaskAll)(const float*, float),
          uint64_t (*MaskEach)(const float*, const float*)>
[[gnu::always_inline]] inline bool Complete(const float* table, const float* rowSmallest,
                                            const float* rowRoot, float stopAt, Nearest& out) {
    const std::array<uint8_t, 64>& order = PreparedCloud::TableOrder();
    std::array<float, N> smallestOfB;
    float sumOfB = 0.0f;
    for (size_t j = 0; j < N; ++j) {
        smallestOfB[j] = RowMinimum(table + j * N);
        out.rootOfB[j] = RootOf(smallestOfB[j]);
        sumOfB += out.rootOfB[j];
    }
    if (sumOfB >= stopAt) return false;

    alignas(32) std::array<float, N> nearOfRow;
    uint64_t open = 0;
    for (size_t k = 0; k < N; ++k) {
        out.rootOfA[order[k]] = rowRoot[k];
        nearOfRow[k] = rowSmallest[k] * NearFactor;
        if (rowSmallest[k] != Infinity) open |= uint64_t{1} << k;
    }
    for (size_t j = 0; j < N; ++j) {
        const float* row = table + j * N;
        const float smallest = smallestOfB[j];
        if (smallest != Infinity) {
            int first = N;
            for (uint64_t hit = MaskAll(row, smallest * NearFactor); hit; hit &= hit - 1) {
                const int k = std::countr_zero(hit);
                if (SameRoot(row[k], smallest, out.rootOfB[j]))
                    first = std::min(first, static_cast<int>(order[static_cast<size_t>(k)]));
            }
            out.matchedA[static_cast<size_t>(first)] = true;
        }
        if (!open) continue;
        for (uint64_t hit = MaskEach(row, nearOfRow.data()) & open; hit; hit &= hit - 1) {
            const int k = std::countr_zero(hit);
            const size_t kk = static_cast<size_t>(k);
            if (SameRoot(row[k], rowSmallest[kk], rowRoot[kk])) {
                out.matchedB[j] = true;
                open &= ~(uint64_t{1} << k);
            }
        }
    }
    return true;
}

using CompleteFn = bool (*)(const float*, const float*, const float*, float, Nearest&);

[[maybe_unused]] bool CompletePortable(const float* table, const float* rowSmallest,
                                       const float* rowRoot, float stopAt, Nearest& out) {
    return Complete<RowMinimumPortable, MaskAllPortable, MaskEachPortable>(table, rowSmallest,
                                                                           rowRoot, stopAt, out);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) bool CompleteAvx2(const float* table, const float* rowSmallest,
                                                  const float* rowRoot, float stopAt,
                                                  Nearest& out) {
    return Complete<RowMinimumAvx2, MaskAllAvx2, MaskEachAvx2>(table, rowSmallest, rowRoot, stopAt,
                                                               out);
}
#endif

struct Kernels {
    BlockFn block;
    CompleteFn complete;
};

Kernels ChooseKernels() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return {BlockAvx2, CompleteAvx2};
#endif
#if defined(__SSE2__)
    return {BlockSse2, CompletePortable};
#else
    return {BlockPortable, CompletePortable};
#endif
}

const Kernels Kernel = ChooseKernels();

}  // namespace

float CloudTable::Match(const PreparedCloud& a, const PreparedCloud& b, float bound,
                        const float* lower, float lowerSum) {
    alignas(32) static thread_local float table[N * N];
    const std::array<uint8_t, 64>& order = PreparedCloud::TableOrder();

    // The running total only decides when to stop; it is summed in another order than the
    // plain sums, so it must clear the bound by more than any rounding.
    const float stopAt = bound * 1.0001f;
    float running = lowerSum;
    if (running >= stopAt) return running;
    std::array<float, N> rowSmallest, rowRoot;  // by visiting position
    for (int k0 = 0; k0 < N; k0 += 8) {
        Kernel.block(a.tableOrdered.data() + k0, b, table + k0, rowSmallest.data() + k0);
        for (int k = k0; k < k0 + 8; ++k) {
            const size_t kk = static_cast<size_t>(k);
            rowRoot[kk] = RootOf(rowSmallest[kk]);
            running += rowRoot[kk] - lower[order[kk]];
        }
        if (running >= stopAt) return running;
    }

    Nearest nearest;
    // Ruled out by b's nearest distances: any value at least the bound will do.
    if (!Kernel.complete(table, rowSmallest.data(), rowRoot.data(), stopAt, nearest)) return stopAt;
    const auto& [rootOfA, rootOfB, matchedA, matchedB] = nearest;

    // Both sums in the plain order: first loop by index, then the points left over.
    float forward = 0.0f;
    for (size_t i = 0; i < N; ++i)
        forward += rootOfA[i];
    for (size_t j = 0; j < N; ++j)
        if (!matchedB[j]) forward += rootOfB[j];
    float backward = 0.0f;
    for (size_t j = 0; j < N; ++j)
        backward += rootOfB[j];
    for (size_t i = 0; i < N; ++i)
        if (!matchedA[i]) backward += rootOfA[i];
    return std::min(forward, backward);
}

}  // namespace PatternRecognition
