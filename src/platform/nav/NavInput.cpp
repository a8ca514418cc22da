/*
 * Flattens the surfaces' triangles into one vertex and index list with a Recast area for each,
 * growing the bounds on the way, and turns the boxes of obstacle surfaces into blocked volumes.
 * Obstacle triangles stay in the lists with a null area. The helpers keep no state: gatherNavInput
 * owns the result and passes it through them.
 */
#include "platform/nav/NavInput.h"

#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"
#include "core/nav/NavMeshSurface.h"

namespace {

// The winding decides which way the face looks: one wound to face down has a negative n.y. At a
// limit of 45 degrees minUpDot is about 0.707, so a 30 degree slope (0.866) walks and a 60 degree
// one (0.5) doesn't.
unsigned char areaOf(const Vec3& a, const Vec3& b, const Vec3& c, NavArea kind, float minUpDot) {
  if (kind == NavArea::Obstacle) return RC_NULL_AREA;
  Vec3 n = Vec3::cross(b - a, c - a).normalized();
  return n.y > minUpDot ? RC_WALKABLE_AREA : RC_NULL_AREA;
}

void growBounds(NavInput& in, const Vec3& p) {
  const float v[3] = {p.x, p.y, p.z};
  for (int k = 0; k < 3; ++k) {
    in.bmin[k] = std::min(in.bmin[k], v[k]);
    in.bmax[k] = std::max(in.bmax[k], v[k]);
  }
}

float cross2(const Vec3& o, const Vec3& a, const Vec3& b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Convex hull on the ground plane (monotone chain).
std::vector<Vec3> hullXZ(std::vector<Vec3> pts) {
  std::sort(pts.begin(), pts.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  std::vector<Vec3> hull(pts.size() * 2);
  std::size_t k = 0;
  // The <= drops repeated and collinear points as well as inward turns.
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  // The way back closes the hull; lower keeps it from popping the first chain.
  for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  // The last point repeats the first.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

bool finiteBox(const NavBox& b) {
  for (float v : {b.centre.x, b.centre.y, b.centre.z, b.halfExtents.x, b.halfExtents.y, b.halfExtents.z, b.rotation.x,
                  b.rotation.y, b.rotation.z, b.rotation.w})
    if (!std::isfinite(v)) return false;
  return true;
}

NavVolume volumeOf(const NavBox& b) {
  const Quat q = b.rotation.normalized();
  // A negative half extent spans the same box, so only its size counts.
  const Vec3 h{std::fabs(b.halfExtents.x), std::fabs(b.halfExtents.y), std::fabs(b.halfExtents.z)};
  std::vector<Vec3> corners;
  NavVolume v;
  v.bottom = 1e30f, v.top = -1e30f;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        Vec3 c = b.centre + q * Vec3{sx * h.x, sy * h.y, sz * h.z};
        v.bottom = std::min(v.bottom, c.y), v.top = std::max(v.top, c.y);
        corners.push_back(c);
      }
  v.minX = v.minZ = 1e30f, v.maxX = v.maxZ = -1e30f;
  for (const Vec3& c : hullXZ(corners)) {
    v.footprint.insert(v.footprint.end(), {c.x, 0.0f, c.z});
    v.minX = std::min(v.minX, c.x), v.maxX = std::max(v.maxX, c.x);
    v.minZ = std::min(v.minZ, c.z), v.maxZ = std::max(v.maxZ, c.z);
  }
  return v;
}

}  // namespace

NavInput gatherNavInput(const std::vector<const NavMeshSurface*>& surfaces, float maxSlopeDegrees) {
  NavInput in;
  const float minUpDot = std::cos(maxSlopeDegrees * Mathf::Deg2Rad);
  std::vector<Vec3> points;
  for (const NavMeshSurface* s : surfaces) {
    points.clear();
    s->appendTriangles(points);
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
      // Starting from the first point keeps the zero defaults from stretching the bounds to the
      // origin.
      if (in.empty()) {
        in.bmin[0] = in.bmax[0] = points[i].x;
        in.bmin[1] = in.bmax[1] = points[i].y;
        in.bmin[2] = in.bmax[2] = points[i].z;
      }
      for (int k = 0; k < 3; ++k) {
        const Vec3& p = points[i + k];
        // Triangles share no vertices: with 9 floats stored, the next index is 3.
        in.tris.push_back(static_cast<int>(in.verts.size() / 3));
        in.verts.insert(in.verts.end(), {p.x, p.y, p.z});
        growBounds(in, p);
      }
      in.areas.push_back(areaOf(points[i], points[i + 1], points[i + 2], s->area, minUpDot));
    }
    if (s->area == NavArea::Obstacle)
      for (const NavBox& b : s->boxes)
        if (finiteBox(b) && b.halfExtents.x != 0 && b.halfExtents.z != 0) in.volumes.push_back(volumeOf(b));
  }
  return in;
}
