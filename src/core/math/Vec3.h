/*
 * A value type for points, directions and scales, with the geometry the rotation and navigation
 * code builds on. Operators work per component; lengths, angles and projections are derived from
 * dot, cross and magnitude. Functions that would divide by a near-zero length return a defined
 * result instead, while the plain division operators leave that check to the caller.
 */
#pragma once
#include <cmath>

#include "core/math/Mathf.h"

// Y up, +Z forward, +X right (left-handed).
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Exact comparison of each component, with no tolerance.
  constexpr bool operator==(const Vec3&) const = default;

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Lengths up to 1e-5 give the zero vector, which callers such as Quat::angleAxis test for to
  // detect a missing direction.
  Vec3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vec3{x / m, y / m, z / m} : Vec3{};
  }

  static constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // With these axes cross(up, forward) is right; swapping the arguments flips the sign.
  static constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
  static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }
  static constexpr Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
  static Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float m = d.magnitude();
    // Returning target itself prevents overshoot, and the zero test keeps the division below valid
    // even for a negative maxDelta.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static Vec3 project(const Vec3& v, const Vec3& onNormal) {
    float sq = onNormal.sqrMagnitude();
    if (sq < Mathf::Epsilon) return zero();
    // Dividing by the squared length means onNormal need not be of unit length: (2, 3, 0) onto (0,
    // 2, 0) gives (0, 3, 0).
    return onNormal * (dot(v, onNormal) / sq);
  }
  // A near-zero normal projects to zero, so v comes back unchanged.
  static Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - project(v, planeNormal); }
  // normal must have unit length. (1, -1, 0) against up gives (1, 1, 0).
  static Vec3 reflect(const Vec3& dir, const Vec3& normal) { return dir - normal * (2.0f * dot(dir, normal)); }
  static Vec3 clampMagnitude(const Vec3& v, float maxLength) {
    float m = v.magnitude();
    // Only longer vectors are scaled: (3, 4, 0) with a limit of 2.5 becomes (1.5, 2, 0).
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  // Unsigned angle in degrees, 0..180.
  static float angle(const Vec3& from, const Vec3& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can take the cosine slightly outside -1..1, where acos returns NaN.
    return std::acos(Mathf::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Angle about an axis, positive when turning clockwise seen from the axis' tip (to the right for +Y).
  static float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = angle(from, to);
    // The axis only decides the sign; the size is the full angle between the vectors, not the one
    // projected around the axis. +Z to +X about up gives +90.
    return dot(axis, cross(from, to)) < 0.0f ? -a : a;
  }
  // Taken per component, so the result can be a corner that is neither input.
  static Vec3 min(const Vec3& a, const Vec3& b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
  static Vec3 max(const Vec3& a, const Vec3& b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
