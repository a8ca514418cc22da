#pragma once
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"

// Triangles of a mesh collider in the collider's local units. Shared, never changed once
// handed to a collider: give the collider a new mesh to change its shape.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};
