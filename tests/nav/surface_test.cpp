/*
 * Feeds boxes and loose triangles to a NavMeshSurface and checks the flat list of points that
 * appendTriangles gives back, three to a triangle, by count and by facing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/nav/NavMeshSurface.h"

namespace {

// The order of the three points decides the sign, which is what these tests measure. The result
// has unit length, so its y is 1 for level ground seen from above.
Vec3 normalOf(const std::vector<Vec3>& t, std::size_t i) {
  return Vec3::cross(t[i + 1] - t[i], t[i + 2] - t[i]).normalized();
}

TEST(NavMeshSurface, RotatedBoxFacesAllPointOutOfTheBox) {
  NavMeshSurface s;
  const Vec3 centre{3, 1, -2};
  s.addBox(centre, {2, 1, 0.5f}, Quat::euler(10, 35, 0));
  std::vector<Vec3> tris;
  s.appendTriangles(tris);
  // Six faces of two triangles, three points each.
  ASSERT_EQ(tris.size(), 36u);
  int up = 0;
  for (std::size_t i = 0; i < tris.size(); i += 3) {
    Vec3 mid = (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f;
    EXPECT_GT(Vec3::dot(normalOf(tris, i), mid - centre), 0.0f) << "triangle " << i / 3;
    // A 10 degree tilt leaves the top's normal at y of about 0.98, while the sides stay below 0.2,
    // so only the top's two triangles pass.
    if (normalOf(tris, i).y > 0.9f) ++up;
  }
  EXPECT_EQ(up, 2);  // the top is what people walk on
}

TEST(NavMeshSurface, WalkableTrianglesFaceUpWhicheverWayTheyCameAndBadPointsAreDropped) {
  NavMeshSurface s;
  s.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});  // wound facing down
  s.addTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});  // facing up
  const float nan = std::numeric_limits<float>::quiet_NaN();
  s.addTriangle({0, 0, 0}, {nan, 0, 0}, {0, 0, 1});
  std::vector<Vec3> tris;
  s.appendTriangles(tris);
  // Three triangles went in and two come out: one bad coordinate drops its whole triangle, not
  // just the point.
  ASSERT_EQ(tris.size(), 6u);
  EXPECT_GT(normalOf(tris, 0).y, 0.99f);
  EXPECT_GT(normalOf(tris, 3).y, 0.99f);
}

}  // namespace
