#pragma once
#include <vector>

#include "content/city/CityPlan.h"
#include "core/render/Mesh.h"

// Street dressing that only shows: trees along the kerbs and bus shelters. Neither has a
// collider, so walkers and drivers pass as before.
namespace CityStreetLooks {
struct TreeSpot {
  Vec3 position;  // the foot of the trunk, on the sidewalk
  float yaw, size;
};
// Between the lamps on both sides of every street, clear of corners, crossings and the
// street furniture, just inside the kerb (walkers keep to the middle of the sidewalk).
std::vector<TreeSpot> treeSpots(const CityPlan& plan);
// Trunk (slot 0), crown (1) and the pit in the paving (2), standing on y = 0.
MeshRef treeMesh();
// Frame and bench (slot 0) and glass (1); +X points away from the kerb, Z along it.
MeshRef shelterMesh();
}  // namespace CityStreetLooks
