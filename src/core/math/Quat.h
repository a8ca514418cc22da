#pragma once
#include "core/math/Vec3.h"

// A unit quaternion. Euler angles are (pitch x, yaw y, roll z) in degrees, applied roll,
// then pitch, then yaw; eulerAngles() reads each in 0..360.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  static Quat angleAxis(float degrees, const Vec3& axis);
  static Quat euler(float pitch, float yaw, float roll);
  static Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
  // The rotation that turns +Z to forward with +Y as close to up as it can be.
  static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
  static Quat fromToRotation(const Vec3& from, const Vec3& to);
  static Quat slerp(const Quat& a, const Quat& b, float t);
  static Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
  static Quat lerp(const Quat& a, const Quat& b, float t);
  static Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
  static float angle(const Quat& a, const Quat& b);
  static constexpr float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  Vec3 eulerAngles() const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;

  constexpr Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  constexpr Vec3 operator*(const Vec3& v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    Vec3 u{x, y, z};
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
  }
  constexpr bool operator==(const Quat&) const = default;

  Vec3 forward() const { return *this * Vec3::forward(); }
  Vec3 right() const { return *this * Vec3::right(); }
  Vec3 up() const { return *this * Vec3::up(); }
};
