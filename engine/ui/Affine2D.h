#pragma once
// A 2D affine map (turn, scale, shear and move): x' = a x + c y + tx, y' = b x + d y + ty.
// Rect transforms compose these from each object's placement up to its canvas.

#include <cmath>

#include "engine/core/Math.h"

namespace Engine {

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // outer ∘ this: first this map, then outer.
    Affine2D Then(const Affine2D& o) const {
        return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
                o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
    }
    float Determinant() const { return a * d - b * c; }
    bool Invertible() const { return std::fabs(Determinant()) >= 1e-12f; }
    // A map that squashes everything to a point has no inverse: every point maps to the origin.
    Affine2D Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        float inv = 1.0f / det;
        Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Rotation of the x axis, degrees.
    float RotationDegrees() const { return std::atan2(b, a) * Mathf::Rad2Deg; }
};

}  // namespace Engine
