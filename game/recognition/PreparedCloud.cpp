/*
 * Turns a list of points into the arrays the fast matcher reads: coordinates, turning angles, grid
 * cells and, on request, a field of distance lower bounds. From and Fill share one path: Fill
 * copies the coordinates, derives the angles, decides whether the cloud is usable and only then
 * fills the cells, the reordered table and the field. Cells and field number the grid the same
 * way, row by row, so a cell index taken from one cloud fits the field of another cloud when both
 * use the same grid size.
 */
#include "game/recognition/PreparedCloud.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PatternRecognition {

namespace {

// The squared distance from a point to a cell is its column gap squared plus its row gap squared.
// Both are computed once per point and band, and each cell then takes the smallest sum over the
// points. With size 16 a cell is 0.125 wide: for x = 0.3 column 10 (0.25 to 0.375) has gap 0 and
// column 11 has gap 0.075.
void BuildField(PreparedCloud& cloud, int size) {
    const float cell = 2.0f * PreparedCloud::FieldHalfExtent / static_cast<float>(size);
    const size_t n = static_cast<size_t>(cloud.count), cells = static_cast<size_t>(size);
    // Squared gap from every point to every column's and every row's band (0 inside it).
    // Kept between calls: a field is built for every stroke classified.
    thread_local std::vector<float> across, down, lo, squares;
    // Values left from an earlier call do no harm here, because the loops below overwrite every
    // element up to the new size.
    across.resize(n * cells);
    down.resize(n * cells);
    lo.resize(cells);
    for (size_t k = 0; k < cells; ++k)
        lo[k] = -PreparedCloud::FieldHalfExtent + cell * static_cast<float>(k);
    for (size_t i = 0; i < n; ++i) {
        const float px = cloud.x[i], py = cloud.y[i];
        float* ax = across.data() + i * cells;
        float* dy = down.data() + i * cells;
        size_t k = 0;
#if defined(__SSE2__)
        const __m128 vpx = _mm_set1_ps(px), vpy = _mm_set1_ps(py), vcell = _mm_set1_ps(cell);
        const __m128 zero = _mm_setzero_ps();
        // At most one of the two differences is positive, as the low edge of a band lies below its
        // high edge; the maximum with zero covers a point inside the band.
        for (; k + 4 <= cells; k += 4) {
            const __m128 vlo = _mm_loadu_ps(lo.data() + k);
            const __m128 vhi = _mm_add_ps(vlo, vcell);
            const __m128 gx =
                _mm_max_ps(_mm_max_ps(_mm_sub_ps(vlo, vpx), _mm_sub_ps(vpx, vhi)), zero);
            const __m128 gy =
                _mm_max_ps(_mm_max_ps(_mm_sub_ps(vlo, vpy), _mm_sub_ps(vpy, vhi)), zero);
            _mm_storeu_ps(ax + k, _mm_mul_ps(gx, gx));
            _mm_storeu_ps(dy + k, _mm_mul_ps(gy, gy));
        }
#endif
        for (; k < cells; ++k) {
            const float gx = std::max(std::max(lo[k] - px, px - (lo[k] + cell)), 0.0f);
            const float gy = std::max(std::max(lo[k] - py, py - (lo[k] + cell)), 0.0f);
            ax[k] = gx * gx;
            dy[k] = gy * gy;
        }
    }
    // The scalar loop below takes its minimum against what the row already holds, so every cell
    // has to start at infinity on each call.
    squares.assign(cells * cells, std::numeric_limits<float>::infinity());
    for (size_t r = 0; r < cells; ++r) {
        float* row = squares.data() + r * cells;
        size_t c = 0;
#if defined(__SSE2__)
        // Four column blocks at once keep four independent minimum chains going.
        for (; c + 16 <= cells; c += 16) {
            __m128 b0 = _mm_set1_ps(std::numeric_limits<float>::infinity());
            __m128 b1 = b0, b2 = b0, b3 = b0;
            for (size_t i = 0; i < n; ++i) {
                // The row gap is the same for all sixteen columns, so one value is spread over the
                // lanes and added to each column gap.
                const __m128 dy = _mm_set1_ps(down[i * cells + r]);
                const float* a = across.data() + i * cells + c;
                b0 = _mm_min_ps(b0, _mm_add_ps(_mm_loadu_ps(a), dy));
                b1 = _mm_min_ps(b1, _mm_add_ps(_mm_loadu_ps(a + 4), dy));
                b2 = _mm_min_ps(b2, _mm_add_ps(_mm_loadu_ps(a + 8), dy));
                b3 = _mm_min_ps(b3, _mm_add_ps(_mm_loadu_ps(a + 12), dy));
            }
            _mm_storeu_ps(row + c, b0);
            _mm_storeu_ps(row + c + 4, b1);
            _mm_storeu_ps(row + c + 8, b2);
            _mm_storeu_ps(row + c + 12, b3);
        }
#endif
        for (; c < cells; ++c)
            for (size_t i = 0; i < n; ++i)
                row[c] = std::min(row[c], across[i * cells + c] + down[i * cells + r]);
    }
    // Shrunk a little so that rounding in the real distances can never dip below the bound.
    cloud.field.assign(squares.size() + 1, 0.0f);
    // The loops stop at squares.size(), so the extra last element keeps its 0. A position outside
    // the grid reads that element and gets a bound that holds wherever it lies.
    size_t k = 0;
#if defined(__SSE2__)
    const __m128 shrink = _mm_set1_ps(0.99999f), margin = _mm_set1_ps(1e-6f);
    for (; k + 4 <= squares.size(); k += 4) {
        const __m128 root = _mm_sqrt_ps(_mm_loadu_ps(squares.data() + k));
        _mm_storeu_ps(cloud.field.data() + k,
                      _mm_max_ps(_mm_setzero_ps(), _mm_sub_ps(_mm_mul_ps(root, shrink), margin)));
    }
#endif
    // A cell that contains a point has root 0 and would end at -1e-6, so the result is held at 0.
    for (; k < squares.size(); ++k)
        cloud.field[k] = std::max(0.0f, std::sqrt(squares[k]) * 0.99999f - 1e-6f);
    cloud.fieldSize = size;
}

// S_Recognizer::ComputeLocalShapeDescriptors with each segment's length taken once: the same
// float operations on the same values, so the same turning angles.
void Descriptors(std::span<const Point> points, std::vector<float>& theta) {
    const size_t n = points.size();
    theta.assign(n, 0.0f);
    // The two end points have no turn and keep 0; with fewer than three points there is nothing
    // else, and points[1] might not exist.
    if (n < 3) return;
    constexpr float SmallestPositive = 1.401298e-45f;
    Point ab = points[1] - points[0];
    float lab = ab.magnitude();
    for (size_t i = 1; i + 1 < n; ++i) {
        const Point bc = points[i + 1] - points[i];
        const float lbc = bc.magnitude();
        float angle = 0.0f;
        // The negated test lets a NaN product through, so the angle becomes NaN and Fill marks the
        // cloud as not usable. A zero-length segment has no direction and counts as no turn.
        if (!(std::fabs(lab * lbc) <= SmallestPositive)) {
            const float cosine = (ab.x * bc.x + ab.y * bc.y) / (lab * lbc);
            angle = cosine <= -1.0f  ? std::numbers::pi_v<float>
                    : cosine >= 1.0f ? 0.0f
                                     : std::acos(cosine);
        }
        // Scales the angle to 0 for straight on and 1 for a full reversal. The points (0,0),
        // (1,0), (1,1) give cosine 0, so the middle one gets 0.5.
        theta[i] = static_cast<float>(static_cast<double>(angle) / std::numbers::pi);
        ab = bc;
        lab = lbc;
    }
}

}  // namespace

// With size 16 the scale is 8, so (0.3, -0.5) becomes 10.4 and 4, which is row 4, column 10, cell
// 74. A coordinate of exactly 1 is already outside. The test is written so that NaN fails it as
// well, before the casts to int, which are undefined for such values.
int PreparedCloud::CellOf(float x, float y, int size) {
    const float scale = static_cast<float>(size) / (2.0f * FieldHalfExtent);
    const float fx = (x + FieldHalfExtent) * scale, fy = (y + FieldHalfExtent) * scale;
    if (!(fx >= 0.0f && fy >= 0.0f && fx < static_cast<float>(size) &&
          fy < static_cast<float>(size)))
        return NoCell;
    return static_cast<int>(fy) * size + static_cast<int>(fx);
}

// Runs 0, 8, 16 up to 56, then 4, 12 and so on. The eight offsets cover every remainder of 8, so
// each index appears exactly once.
const std::array<uint8_t, 64>& PreparedCloud::TableOrder() {
    static const std::array<uint8_t, 64> order = [] {
        std::array<uint8_t, 64> o{};
        size_t k = 0;
        for (int offset : {0, 4, 2, 6, 1, 5, 3, 7})
            for (int i = offset; i < 64; i += 8)
                o[k++] = static_cast<uint8_t>(i);
        return o;
    }();
    return order;
}

PreparedCloud PreparedCloud::From(std::span<const Point> points, int fieldSize) {
    PreparedCloud cloud;
    Fill(cloud, points, fieldSize);
    return cloud;
}

void PreparedCloud::Fill(PreparedCloud& cloud, std::span<const Point> points, int fieldSize) {
    const size_t n = points.size();
    cloud.count = static_cast<int>(n);
    cloud.fieldSize = 0;
    cloud.field.clear();
    cloud.x.resize(n);
    cloud.y.resize(n);
    Descriptors(points, cloud.theta);
    // An empty cloud is not usable. The angles are tested too, because finite but huge coordinates
    // can overflow in the segment lengths.
    bool finite = n > 0;
    for (size_t i = 0; i < n; ++i) {
        cloud.x[i] = points[i].x;
        cloud.y[i] = points[i].y;
        finite = finite && std::isfinite(points[i].x) && std::isfinite(points[i].y) &&
                 std::isfinite(cloud.theta[i]);
    }
    cloud.usable = finite;
    // Cleared before the early return, so a reused cloud that turns out unusable keeps nothing
    // from its previous points.
    cloud.cells16.clear();
    cloud.cells32.clear();
    cloud.tableOrdered.clear();
    if (!finite) return;
    if (n == 64) {
        cloud.tableOrdered.resize(3 * n);
        const auto& order = TableOrder();
        for (size_t k = 0; k < n; ++k) {
            // Entry k = 1 belongs to point 8; its x, y and angle stand at 1, 65 and 129.
            cloud.tableOrdered[k] = cloud.x[order[k]];
            cloud.tableOrdered[n + k] = cloud.y[order[k]];
            cloud.tableOrdered[2 * n + k] = cloud.theta[order[k]];
        }
    }
    cloud.cells16.resize(n);
    cloud.cells32.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& p = points[i];
        // NoCell is replaced by 256 or 1024, the index of the extra 0 in a field of that size, so
        // a lookup needs no special case.
        const int c16 = CellOf(p.x, p.y, 16), c32 = CellOf(p.x, p.y, 32);
        cloud.cells16[i] = static_cast<uint16_t>(c16 == NoCell ? 16 * 16 : c16);
        cloud.cells32[i] = static_cast<uint16_t>(c32 == NoCell ? 32 * 32 : c32);
    }
    if (fieldSize > 0) BuildField(cloud, fieldSize);
}

}  // namespace PatternRecognition
