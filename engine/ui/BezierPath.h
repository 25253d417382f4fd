#pragma once
// A cubic Bezier curve from p0 to p3 pulled by the control points c1 and c2. Point(t) is the
// curve's own parameter; PointAtDistance(r) walks it by arc length (r = 0 at p0, 1 at p3), so
// an object moved along it at an even rate travels at an even speed.

#include <array>

#include "engine/core/Math.h"

namespace Engine {

class BezierPath {
  public:
    BezierPath(Vector3 p0, Vector3 c1, Vector3 c2, Vector3 p3);

    Vector3 Point(float t) const;
    Vector3 PointAtDistance(float ratio) const;
    float length() const { return _length; }

    Vector3 start() const { return _p0; }
    Vector3 end() const { return _p3; }

  private:
    static constexpr int Samples = 64;
    Vector3 _p0, _c1, _c2, _p3;
    std::array<float, Samples + 1> _cumulative{};  // arc length up to sample i
    float _length = 0.0f;
};

}  // namespace Engine
