/*
 * Evaluates a cubic curve and walks it at even speed, using a table of summed chord lengths that
 * the constructor fills once and PointAtDistance searches.
 */
#include "engine/ui/BezierPath.h"

#include <algorithm>

namespace Engine {

BezierPath::BezierPath(Vector3 p0, Vector3 c1, Vector3 c2, Vector3 p3)
    : _p0(p0), _c1(c1), _c2(c2), _p3(p3) {
    Vector3 prev = _p0;
    _cumulative[0] = 0.0f;
    for (int i = 1; i <= Samples; ++i) {
        Vector3 p = Point(static_cast<float>(i) / Samples);
        _cumulative[i] = _cumulative[i - 1] + Vector3::Distance(prev, p);
        prev = p;
    }
    _length = _cumulative[Samples];
}

Vector3 BezierPath::Point(float t) const {
    float u = 1.0f - t;
    return _p0 * (u * u * u) + _c1 * (3.0f * u * u * t) + _c2 * (3.0f * u * t * t) +
           _p3 * (t * t * t);
}

Vector3 BezierPath::PointAtDistance(float ratio) const {
    if (ratio <= 0.0f) return _p0;
    if (ratio >= 1.0f) return _p3;
    if (_length <= 0.0f) return Point(ratio);
    float want = ratio * _length;
    // Takes the first sample at or past the wanted length and interpolates from the one before it:
    // with a table starting 0, 2, 6 and want = 3, i is 2 and f is 0.25, so the parameter is 1.25 /
    // 64.
    auto it = std::lower_bound(_cumulative.begin(), _cumulative.end(), want);
    int i = static_cast<int>(it - _cumulative.begin());
    if (i <= 0) return _p0;
    float a = _cumulative[i - 1], b = _cumulative[i];
    float f = b > a ? (want - a) / (b - a) : 0.0f;
    return Point((static_cast<float>(i - 1) + f) / Samples);
}

}  // namespace Engine
