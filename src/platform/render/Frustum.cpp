/*
 * Derives six clip planes by adding each of the matrix's first three rows to its fourth, or
 * subtracting it.
 */
#include "platform/render/Frustum.h"

Frustum Frustum::of(const Mat4& vp) {
  Frustum f;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      float sign = s == 0 ? 1.0f : -1.0f;
      Vec3 n{vp.at(3, 0) + sign * vp.at(i, 0), vp.at(3, 1) + sign * vp.at(i, 1), vp.at(3, 2) + sign * vp.at(i, 2)};
      float d = vp.at(3, 3) + sign * vp.at(i, 3);
      float len = n.magnitude();
      // Unit normals make plane distances comparable with the radius in excludes.
      f.planes[static_cast<std::size_t>(i * 2 + s)] = {n / len, d / len};
    }
  return f;
}
