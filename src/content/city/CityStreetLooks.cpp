/*
 * Decides where the street trees stand and builds the shared meshes for a tree and a bus shelter.
 * Tree places come from the junction grid and the plan's markers, with turn and size hashed from
 * the tree's number, so the same plan gives the same trees. The scene builder supplies the
 * materials, whose order must follow the slot numbers used here.
 */
#include "content/city/CityStreetLooks.h"

#include <cmath>
#include <cstdint>

#include "content/city/CityDirections.h"
#include "content/city/MeshBatch.h"

namespace {

constexpr float TreeSpacing = 12.5f;  // metres between trees on one side
constexpr float KerbInset = 0.65f;    // metres from the kerb to the trunk
constexpr float FurnitureClear = 2.5f;

// A hash of both numbers scaled to 0 to 1, ends included; n separates independent values for the
// same i.
float pick(int i, int n) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(n + 1) * 2246822519u;
  h = (h ^ (h >> 15)) * 668265263u;
  return static_cast<float>((h ^ (h >> 13)) & 0xffffu) / 65535.0f;
}

bool clearOfFurniture(const CityPlan& plan, const Vec3& at) {
  for (const Marker& m : plan.markers) {
    if (m.kind == MarkerKind::Window || m.kind == MarkerKind::Target) continue;
    const float reach = m.kind == MarkerKind::BusStop ? 4.0f : FurnitureClear;
    // Distance on the ground only, so a marker's height does not matter.
    const float dx = m.position.x - at.x, dz = m.position.z - at.z;
    if (dx * dx + dz * dz < reach * reach) return false;
  }
  return true;
}

}  // namespace

namespace CityStreetLooks {

std::vector<TreeSpot> treeSpots(const CityPlan& plan) {
  std::vector<TreeSpot> out;
  const float clear = plan.halfCorridor() + 5;  // corners and crossings stay open
  const float side = plan.halfRoad() + KerbInset;
  const float curb = plan.params.curbHeight;
  for (const Junction& j : plan.junctions)
    for (int leg : {0, 1}) {
      if (!j.legs[leg]) continue;
      // The leg's flag was checked above, so the neighbour to the north or east exists.
      const int other = leg == 0 ? plan.junctionIndex(j.column, j.row + 1) : plan.junctionIndex(j.column + 1, j.row);
      const Vec3 from = j.position, dir = headingVector(static_cast<Heading>(leg));
      // What remains between the open stretches at both ends; it can be negative on a short
      // street, which the next check drops.
      const float length = Vec3::distance(from, plan.junctions[static_cast<std::size_t>(other)].position) - 2 * clear;
      if (length < 4) continue;
      const int count = std::max(1, static_cast<int>(length / TreeSpacing));
      for (float sign : {-1.0f, 1.0f})
        for (int k = 0; k < count; ++k) {
          // Trees stand in the middle of equal shares: 40 m gives three, about 6.7, 20 and 33.3 m
          // in.
          const float t = clear + length * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
          Vec3 at = from + dir * t + rightOf(dir) * (side * sign);
          at.y = curb;
          if (!clearOfFurniture(plan, at)) continue;
          // Counts only trees that were kept, so a marker that removes one changes the turn and
          // size of all after it.
          const int n = static_cast<int>(out.size());
          out.push_back({at, pick(n, 0) * 360.0f, 0.85f + 0.3f * pick(n, 1)});
        }
    }
  return out;
}

MeshRef treeMesh() {
  const auto trunk = Mesh::cylinder(6), blob = Mesh::sphere(7, 5), box = Mesh::box();
  MeshBatch tree;
  // Slot 0 is the trunk, 1 the crown and 2 the pit at its foot.
  tree.add(*trunk, {0, 1.5f, 0}, Quat::identity(), {0.24f, 1.5f, 0.24f}, 0);
  tree.add(*blob, {0, 4.1f, 0}, Quat::identity(), {3.2f, 2.7f, 3.2f}, 1);
  tree.add(*blob, {0.6f, 4.9f, -0.4f}, Quat::identity(), {2.2f, 2.0f, 2.2f}, 1);
  tree.add(*box, {0, 0.01f, 0}, Quat::identity(), {1.1f, 0.02f, 1.1f}, 2);
  return std::make_shared<Mesh>(tree.build());
}

MeshRef shelterMesh() {
  const auto box = Mesh::box();
  MeshBatch s;
  // The back stands on the positive x side, leaving the shelter open towards its origin. Slot 0 is
  // the frame, slot 1 the glass.
  const float back = 1.85f, height = 2.5f, half = 1.7f;
  for (float z : {-half, half}) s.add(*box, {back, height * 0.5f, z}, Quat::identity(), {0.08f, height, 0.08f}, 0);
  s.add(*box, {1.45f, height + 0.04f, 0}, Quat::identity(), {1.2f, 0.08f, 2 * half + 0.2f}, 0);  // roof
  s.add(*box, {1.55f, 0.45f, 0}, Quat::identity(), {0.4f, 0.06f, 2.0f}, 0);                       // bench
  for (float z : {-0.8f, 0.8f}) s.add(*box, {1.55f, 0.22f, z}, Quat::identity(), {0.3f, 0.44f, 0.06f}, 0);
  s.add(*box, {back, 1.3f, 0}, Quat::identity(), {0.02f, 2.0f, 2 * half}, 1);  // back pane
  for (float z : {-half, half}) s.add(*box, {1.4f, 1.3f, z}, Quat::identity(), {0.85f, 2.0f, 0.02f}, 1);
  return std::make_shared<Mesh>(s.build());
}

}  // namespace CityStreetLooks
