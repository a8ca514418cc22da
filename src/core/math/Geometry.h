#pragma once
#include <cmath>

#include "core/math/Mathf.h"
#include "core/math/Vec3.h"

// Heading of a direction on the ground plane, degrees; 0 is +Z and 90 is +X.
inline float headingOf(const Vec3& dir) { return std::atan2(dir.x, dir.z) * Mathf::Rad2Deg; }

// Signed yaw difference: the heading from `from` toward `to` minus `yaw`, in -180..180,
// positive to the right.
inline float signedYawDifference(const Vec3& from, float yaw, const Vec3& to) {
  return Mathf::wrap180(headingOf(to - from) - yaw);
}
