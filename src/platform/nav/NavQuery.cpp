#include "platform/nav/NavQuery.h"

#include "platform/nav/NavMeshBuilder.h"

dtQueryFilter walkFilter() {
  dtQueryFilter f;
  f.setIncludeFlags(kNavWalkFlag);
  f.setExcludeFlags(0);
  return f;
}

bool nearestOnMesh(const dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& pos, float searchRadius,
                   dtPolyRef& ref, Vec3& point) {
  const float p[3] = {pos.x, pos.y, pos.z};
  // Small boxes first: they are cheap and keep the answer on the floor the point is on.
  for (float side = 2.0f;; side *= 4.0f) {
    const float r = side < searchRadius ? side : searchRadius;
    const float half[3] = {r, r < 4.0f ? 4.0f : r, r};
    float out[3];
    ref = 0;
    if (dtStatusSucceed(query.findNearestPoly(p, half, &filter, &ref, out)) && ref) {
      point = {out[0], out[1], out[2]};
      return true;
    }
    if (r >= searchRadius) return false;
  }
}
