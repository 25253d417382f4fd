/*
 * Works out which part of a filled image is visible, in fractions of its rectangle from the bottom
 * left. FillUvRect handles the straight fills as a smaller rectangle. FillPolygon handles the
 * radial ones by turning the origin into a centre, a start angle and a sweep, then using OnSquare
 * to place each angle on the border.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Rect Image::FillUvRect() const {
    if (_type != ImageType::Filled) return {0.0f, 0.0f, 1.0f, 1.0f};
    float f = _fillAmount;
    // From the far edge the start moves and the end stays: 0.25 from origin 1 gives x 0.75 and
    // width 0.25.
    if (_fillMethod == FillMethod::Horizontal)
        return _fillOrigin == 1 ? Rect(1.0f - f, 0.0f, f, 1.0f) : Rect(0.0f, 0.0f, f, 1.0f);
    if (_fillMethod == FillMethod::Vertical)
        return _fillOrigin == 1 ? Rect(0.0f, 1.0f - f, 1.0f, f) : Rect(0.0f, 0.0f, 1.0f, f);
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

namespace {

// Where a ray from c at this angle leaves the unit square.
Vector2 OnSquare(Vector2 c, float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(r), std::sin(r)};
    // The smallest t is the first side the ray meets. Directions almost parallel to a side skip
    // it, which avoids dividing by nearly zero.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    Vector2 p = c + d * t;
    return {Mathf::Clamp01(p.x), Mathf::Clamp01(p.y)};
}

}  // namespace

std::vector<Vector2> Image::FillPolygon() const {
    const std::vector<Vector2> whole{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    bool radial = _fillMethod == FillMethod::Radial90 || _fillMethod == FillMethod::Radial180 ||
                  _fillMethod == FillMethod::Radial360;
    if (_type != ImageType::Filled || !radial) return whole;
    if (_fillAmount <= 0.0f) return {};
    if (_fillAmount >= 1.0f) return whole;

    // Wraps any integer into 0 to 3, negatives included: -1 becomes 3 and 5 becomes 1.
    int origin = ((_fillOrigin % 4) + 4) % 4;
    Vector2 centre;
    float start = 0.0f;  // clockwise start angle, degrees
    float sweep = 360.0f;
    switch (_fillMethod) {
        case FillMethod::Radial90: {
            static const Vector2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float starts[] = {90.0f, 0.0f, -90.0f, 180.0f};
            centre = corners[origin];
            start = starts[origin];
            sweep = 90.0f;
            break;
        }
        case FillMethod::Radial180: {
            static const Vector2 edges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float starts[] = {180.0f, 90.0f, 0.0f, -90.0f};
            centre = edges[origin];
            start = starts[origin];
            sweep = 180.0f;
            break;
        }
        default: {
            static const float starts[] = {-90.0f, 0.0f, 90.0f, 180.0f};
            centre = {0.5f, 0.5f};
            start = starts[origin];
            sweep = 360.0f;
            break;
        }
    }
    // Counter-clockwise fills sweep the same region from its other end (a full turn from the
    // same place).
    float from = start, dir = -1.0f;
    // For the bottom left corner, clockwise runs from 90 down to 0 degrees and counter-clockwise
    // from 0 up to 90.
    if (!_fillClockwise) {
        from = sweep < 360.0f ? start - sweep : start;
        dir = 1.0f;
    }
    float to = from + dir * sweep * _fillAmount;
    std::vector<Vector2> fan{centre, OnSquare(centre, from)};
    // Every corner of the square passed on the way, so the fan follows the square's edges.
    float lo = std::min(from, to), hi = std::max(from, to);
    std::vector<float> crossed;
    static const Vector2 square[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vector2& q : square) {
        Vector2 d = q - centre;
        // In a Radial90 fill the centre is itself a corner and has no direction.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float base = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Sweeps can leave the -180 to 180 range of atan2, so whole turns are tried: a sweep from
        // 180 to 540 meets the 45 degree corner at 405.
        for (int m = -2; m <= 2; ++m) {
            float k = base + 360.0f * static_cast<float>(m);
            if (k > lo + 1e-4f && k < hi - 1e-4f) crossed.push_back(k);
        }
    }
    std::sort(crossed.begin(), crossed.end());
    // Clockwise angles fall. Half a Radial360 from the top runs from 90 to -90 and passes 45, then
    // -45, which gives the right half.
    if (dir < 0.0f) std::reverse(crossed.begin(), crossed.end());
    for (float k : crossed)
        fan.push_back(OnSquare(centre, k));
    fan.push_back(OnSquare(centre, to));
    return fan;
}

}  // namespace Engine
