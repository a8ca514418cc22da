#pragma once
#include <vector>

class NavMeshSurface;

// The space an obstacle box fills: its footprint (a convex polygon, x, y, z per point)
// from its bottom to its top. Recast only sees the faces of what it rasterises, so the
// floor inside a closed box would read as a room; these mark it as blocked.
struct NavVolume {
  std::vector<float> footprint;
  float bottom = 0.0f, top = 0.0f;
  float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
};

// The navmesh's input gathered from the scene's surfaces: world triangles with a Recast
// area each (walkable, or null for obstacles and faces too steep to walk), and the
// volumes of obstacle boxes.
struct NavInput {
  std::vector<float> verts;           // x, y, z per vertex
  std::vector<int> tris;              // three vertex indices a triangle
  std::vector<unsigned char> areas;   // one a triangle
  std::vector<NavVolume> volumes;
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};

  int triangleCount() const { return static_cast<int>(areas.size()); }
  bool empty() const { return areas.empty(); }
};

NavInput gatherNavInput(const std::vector<const NavMeshSurface*>& surfaces, float maxSlopeDegrees);
