#pragma once
#include <DetourNavMeshQuery.h>

#include "core/math/Vec3.h"

// The filter every agent and query walks with: polygons flagged walkable.
dtQueryFilter walkFilter();

// The mesh point closest to pos, searching ever wider boxes up to searchRadius metres
// sideways. False when none is that close.
bool nearestOnMesh(const dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& pos, float searchRadius,
                   dtPolyRef& ref, Vec3& point);
