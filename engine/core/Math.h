/*
 * Pure computation on small value types, with no state kept between calls. The scalar helpers
 * stand first because the vectors build their interpolation on Clamp01, and the angle functions at
 * the end chain into one another: SignedAngle takes two directions through AngleZ and wraps the
 * difference with DeltaAngle. A Vector2 turns into a Vector3 implicitly with z at 0, while the way
 * back is the explicit xy().
 */
#pragma once
// Small vector math shared by the engine and the game: 2D/3D vectors, clamps, move-towards
// and rotations about z. Angles are in degrees unless a name says radians.

#include <algorithm>
#include <cmath>

namespace Engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, far below the rounding step near 1, so adding it to 1 changes
// nothing; compare computed values with Approximately instead.
inline constexpr float Epsilon = 1.17549435e-38f;

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// Clamped t keeps the result between the ends: Lerp(2, 6, 1.5) gives 6, where LerpUnclamped gives
// 8.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Equal ends would divide by zero, so they give 0. The ends may run downwards: InverseLerp(10, 0,
// 2.5) is -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Testing the remaining distance first prevents overshoot: from 9 towards 10 by 3 lands on 10. A
// negative maxDelta moves away from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// The tolerance grows with the larger magnitude, about 0.001 at 1000. The tiny floor makes 0 equal
// to 0 under the strict comparison, yet 0 and 1e-20 still count as different.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// Floor rather than truncation wraps negatives upwards: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding that strays just outside the range.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Shortest signed difference between two angles, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 350 to 10 the wrapped difference is 20 and stays; from 10 to 350 it is 340 and becomes
    // -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
inline int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
}  // namespace Mathf

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;

    // Skips the square root; to test against a radius, compare with the radius squared.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // Too short a vector has no reliable direction and would divide by almost nothing, so
        // callers get zero and not a unit vector.
        return m > 1e-5f ? *this / m : zero();
    }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        Vector2 d = target - current;
        float dist = d.magnitude();
        // The zero test matters for a negative step, which the first test lets through: at the
        // target itself the division below would be 0 / 0.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        // From (0, 0) to (3, 4) with a step of 1, dist is 5 and the result (0.6, 0.8).
        return current + d / dist * maxDistanceDelta;
    }
};

inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit like the engine

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }

    constexpr Vector2 xy() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 d = target - current;
        float dist = d.magnitude();
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return current + d / dist * maxDistanceDelta;
    }
};

inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Rotation of a vector about the z axis (counter-clockwise for positive degrees).
inline Vector2 RotateZ(Vector2 v, float degrees) {
    // Most of the hierarchy is unrotated; skip the trigonometry there (same result).
    if (degrees == 0.0f) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // (1, 0) turned by 90 degrees comes out as (0, 1), up to rounding.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
inline Vector3 RotateZ(Vector3 v, float degrees) {
    Vector2 r = RotateZ(v.xy(), degrees);
    return {r.x, r.y, v.z};
}
// Angle in degrees of a direction, measured counter-clockwise from +x.
inline float AngleZ(Vector2 direction) {
    return std::atan2(direction.y, direction.x) * Mathf::Rad2Deg;
}
// Signed angle from one direction to another about z, in degrees.
inline float SignedAngle(Vector2 from, Vector2 to) {
    // From 170 to -170 the raw difference is -340, which wraps to 20.
    return Mathf::DeltaAngle(AngleZ(from), AngleZ(to));
}

}  // namespace Engine
