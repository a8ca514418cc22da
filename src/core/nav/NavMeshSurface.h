#pragma once
#include <vector>

#include "core/nav/NavArea.h"
#include "core/nav/NavBox.h"
#include "core/scene/Component.h"

// Static geometry the navmesh is built from: content puts one on the ground, the
// sidewalks and the buildings. Boxes and triangles are in world space, so the surface
// does not follow its object; the navmesh is rebuilt when surfaces come or go, or when
// asked (Navigation::rebuild).
class NavMeshSurface : public Component {
 public:
  NavArea area = NavArea::Walkable;
  std::vector<NavBox> boxes;
  std::vector<Vec3> triangles;  // three points a triangle; walkable ones count from above

  void addBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation = Quat::identity());
  void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c);

  // Boxes and triangles as world triangles (three points each) wound so their normal
  // (b - a) x (c - a) points out of boxes and, for walkable triangles, upward. Points
  // that are not finite drop their triangle.
  void appendTriangles(std::vector<Vec3>& out) const;
};
