/*
 * Collects boxes and loose triangles and flattens them into one list of points, three per
 * triangle. Winding carries the facing, so each triangle passes through appendFacing, which orders
 * its corners to match a wanted direction.
 */
#include "core/nav/NavMeshSurface.h"

#include <cmath>

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Not of unit length; only its direction matters to the callers.
Vec3 normalOf(const Vec3& a, const Vec3& b, const Vec3& c) { return Vec3::cross(b - a, c - a); }

void appendFacing(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward) {
  // One NaN or infinite corner drops the whole triangle.
  if (!finite(a) || !finite(b) || !finite(c)) return;
  if (Vec3::dot(normalOf(a, b, c), outward) < 0.0f) {
    // Swapping two corners reverses the normal.
    out.insert(out.end(), {a, c, b});
  } else {
    out.insert(out.end(), {a, b, c});
  }
}

void appendBox(std::vector<Vec3>& out, const NavBox& box) {
  Vec3 h{std::fabs(box.halfExtents.x), std::fabs(box.halfExtents.y), std::fabs(box.halfExtents.z)};
  Quat q = box.rotation.normalized();
  Vec3 axes[3] = {q * Vec3{h.x, 0, 0}, q * Vec3{0, h.y, 0}, q * Vec3{0, 0, h.z}};
  // Six faces of two triangles each add 36 points. u and v span the face, and n points out from
  // the centre.
  for (int axis = 0; axis < 3; ++axis) {
    const Vec3& u = axes[(axis + 1) % 3];
    const Vec3& v = axes[(axis + 2) % 3];
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n = axes[axis] * side;
      Vec3 c = box.centre + n;
      Vec3 p00 = c - u - v, p10 = c + u - v, p11 = c + u + v, p01 = c - u + v;
      appendFacing(out, p00, p10, p11, n);
      appendFacing(out, p00, p11, p01, n);
    }
  }
}

}  // namespace

void NavMeshSurface::addBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation) {
  boxes.push_back({centre, halfExtents, rotation});
}

void NavMeshSurface::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  triangles.insert(triangles.end(), {a, b, c});
}

void NavMeshSurface::appendTriangles(std::vector<Vec3>& out) const {
  for (const NavBox& box : boxes) appendBox(out, box);
  // The bound skips an incomplete triple at the end.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const Vec3 &a = triangles[i], &b = triangles[i + 1], &c = triangles[i + 2];
    // Walkable lists are walked on from above whichever way content wound them; an
    // obstacle's triangles block either way.
    Vec3 facing = area == NavArea::Walkable ? Vec3::up() : normalOf(a, b, c);
    // An obstacle triangle is compared with its own normal, so its winding stays as given.
    appendFacing(out, a, b, c, facing);
  }
}
