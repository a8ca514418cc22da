#pragma once
#include <optional>
#include <vector>

#include "core/math/Vec3.h"

class NavBackend;

// Queries on the navmesh of the running scene. With no navigation service, or before a
// mesh is built, nothing is ready and every query comes back empty.
class Navigation {
 public:
  static bool isReady();
  // The closest point of the navmesh within searchRadius metres (sideways) of pos.
  static std::optional<Vec3> nearestPoint(const Vec3& pos, float searchRadius = 32.0f);
  // Corners of a walkable path from the mesh point nearest `from` toward the one nearest
  // `to`, both ends included; it ends at the closest reachable point when `to` cannot be
  // reached. Empty when either end is off the mesh.
  static std::vector<Vec3> findPath(const Vec3& from, const Vec3& to);
  // Builds the navmesh again from the scene's surfaces before the next agent update.
  static void rebuild();

  // The service's side: it registers itself while it lives.
  static void setBackend(NavBackend* backend) { backend_ = backend; }
  static NavBackend* backend() { return backend_; }

 private:
  static inline NavBackend* backend_ = nullptr;
};
