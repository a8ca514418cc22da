/*
 * Builds, blends and takes apart rotations. Constructors go through half-angle sines or a basis
 * matrix, and most results are normalised so that rounding does not build up. Degenerate input
 * such as a zero axis or direction gives identity. The blending functions first bring both
 * quaternions to the same sign, because q and -q are the same rotation; angle and rotateTowards
 * rest on that too.
 */
#include "core/math/Quat.h"

#include <cmath>

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
  Vec3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion holds half the angle: 90 degrees about +Y gives y and w of about 0.707.
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float pitch, float yaw, float roll) {
  // The rightmost factor acts on a vector first, so the order of this product sets the Euler
  // convention that eulerAngles() undoes.
  return angleAxis(yaw, Vec3::up()) * angleAxis(pitch, Vec3::right()) * angleAxis(roll, Vec3::forward());
}

Quat Quat::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

namespace {

// Quaternion of an orthonormal basis given as the matrix columns right, up, forward.
Quat fromBasis(const Vec3& r, const Vec3& u, const Vec3& f) {
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by a component known to be well away from zero. A half turn about Y has
  // trace -1 and m11 = 1, so s = 4 and the result is (0, 1, 0, 0).
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

}  // namespace

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vec3 r = Vec3::cross(up, f);
  if (r.sqrMagnitude() < 1e-10f) {
    // Looking straight along up: keep the result defined by turning from +Z.
    return fromToRotation(Vec3::forward(), f);
  }
  r = r.normalized();
  // Recomputed from f and r, so the basis is orthonormal even when the given up is tilted or not
  // of unit length.
  Vec3 u = Vec3::cross(f, r);
  return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = Vec3::dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // Opposite directions have no cross product to turn about, so a perpendicular axis is picked;
  // the second try covers a lying along X.
  if (d <= -1.0f + 1e-6f) {
    Vec3 axis = Vec3::cross(Vec3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::cross(Vec3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::cross(a, b);
  // Normalising (cross, 1 + dot) yields the half angle without trigonometry: +Z to +X gives (0, 1,
  // 0, 1), a 90 degree yaw.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, Mathf::clamp01(t)); }

Quat Quat::slerpUnclamped(const Quat& a, const Quat& b0, float t) {
  Quat b = b0;
  float d = dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero and the division below would lose
  // precision, so a straight blend is used.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  float theta = std::acos(Mathf::clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::lerp(const Quat& a, const Quat& b0, float t) {
  t = Mathf::clamp01(t);
  Quat b = dot(a, b0) < 0.0f ? Quat{-b0.x, -b0.y, -b0.z, -b0.w} : b0;
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

float Quat::angle(const Quat& a, const Quat& b) {
  float d = std::fmin(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
  // The dot is the cosine of half the angle, hence the doubling; 0.707 reads 90 degrees.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quat Quat::rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float a = angle(from, to);
  // Avoids dividing by zero and lands exactly on the target.
  if (a == 0.0f) return to;
  return slerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / a));
}

Vec3 Quat::eulerAngles() const {
  // Rows of the rotation matrix that the extraction needs (R = Ry * Rx * Rz).
  float r02 = 2 * (x * z + w * y), r22 = 1 - 2 * (x * x + y * y);
  float r10 = 2 * (x * y + w * z), r11 = 1 - 2 * (x * x + z * z);
  float r12 = 2 * (y * z - w * x);
  float r00 = 1 - 2 * (y * y + z * z), r20 = 2 * (x * z - w * y);
  // Rounding can push the sine just past 1, where asin would return NaN.
  float sx = Mathf::clamp(-r12, -1.0f, 1.0f);
  float pitch = std::asin(sx);
  float yaw, roll;
  if (std::fabs(sx) < 0.99999f) {
    yaw = std::atan2(r02, r22);
    roll = std::atan2(r10, r11);
  } else {
    // Near 90 degrees of pitch up or down, yaw and roll turn about the same axis, so roll is set
    // to 0 and yaw takes the whole turn.
    yaw = std::atan2(-r20, r00);
    roll = 0.0f;
  }
  return {Mathf::wrap360(pitch * Mathf::Rad2Deg), Mathf::wrap360(yaw * Mathf::Rad2Deg),
          Mathf::wrap360(roll * Mathf::Rad2Deg)};
}
