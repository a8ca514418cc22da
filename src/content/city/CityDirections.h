#pragma once
#include "content/city/CityPlan.h"
#include "core/math/Geometry.h"

// Unit vector of a heading on the ground.
inline Vec3 headingVector(Heading h) {
  switch (h) {
    case Heading::North: return {0, 0, 1};
    case Heading::East: return {1, 0, 0};
    case Heading::South: return {0, 0, -1};
    case Heading::West: return {-1, 0, 0};
  }
  return {0, 0, 1};
}

// The ground direction to the right of `dir` (facing north, east is to the right).
inline Vec3 rightOf(const Vec3& dir) { return {dir.z, 0, -dir.x}; }

// Yaw in 0..360 of a ground direction, and the direction of a yaw.
inline float yawOf(const Vec3& dir) { return Mathf::wrap360(headingOf(dir)); }
inline Vec3 yawVector(float yaw) { return {std::sin(yaw * Mathf::Deg2Rad), 0, std::cos(yaw * Mathf::Deg2Rad)}; }
