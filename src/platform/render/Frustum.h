#pragma once
#include <array>

#include "core/math/Vec3.h"
#include "platform/render/Mat4.h"

// The six planes of a view-projection, normals pointing inside.
struct Frustum {
  struct Plane {
    Vec3 n;
    float d;
  };
  std::array<Plane, 6> planes{};

  static Frustum of(const Mat4& viewProj);
  // Whether a sphere lies wholly outside.
  bool excludes(const Vec3& centre, float radius) const {
    for (const Plane& p : planes)
      if (Vec3::dot(p.n, centre) + p.d < -radius) return true;
    return false;
  }
};
