/*
 * Forwards navmesh queries to the registered backend and answers with an empty result while there
 * is none or its mesh is not ready.
 */
#include "core/nav/Navigation.h"

#include "core/nav/NavBackend.h"

bool Navigation::isReady() { return backend_ && backend_->isReady(); }

std::optional<Vec3> Navigation::nearestPoint(const Vec3& pos, float searchRadius) {
  if (!isReady()) return std::nullopt;
  return backend_->nearestPoint(pos, searchRadius);
}

std::vector<Vec3> Navigation::findPath(const Vec3& from, const Vec3& to) {
  if (!isReady()) return {};
  return backend_->findPath(from, to);
}

void Navigation::rebuild() {
  // Checks for a backend but not isReady(), so a rebuild can be requested while no mesh is ready.
  if (backend_) backend_->requestRebuild();
}
