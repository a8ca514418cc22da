#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// A run of triangles drawn with one material: submesh i uses material slot i.
struct SubMesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// Triangles in object space, shared by every visual that shows them. Procedural shapes
// are unit-sized and centred at the origin; scale comes from the object.
class Mesh {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // clockwise seen from the front (left-handed)
  std::vector<SubMesh> subMeshes;      // empty: one submesh over all indices

  // A cube of side 1.
  static std::shared_ptr<Mesh> box();
  // Height 2 along Y, radius 0.5.
  static std::shared_ptr<Mesh> cylinder(int segments = 16);
  // Diameter 1.
  static std::shared_ptr<Mesh> sphere(int segments = 16, int rings = 12);
  // Height 2 along Y, radius 0.5.
  static std::shared_ptr<Mesh> capsule(int segments = 16, int rings = 8);
  // 10 x 10 on the XZ plane facing up, `cells` squares a side.
  static std::shared_ptr<Mesh> plane(int cells = 10);
  // 1 x 1 on the XY plane facing -Z (toward a camera looking along +Z).
  static std::shared_ptr<Mesh> quad();
  // A sphere of diameter 1 seen from inside (sky layers).
  static std::shared_ptr<Mesh> dome(int segments = 24, int rings = 12);

  // Appends `part` placed by position, rotation and scale as submesh `slot` (merged
  // static geometry: one mesh for a whole block, one submesh per material).
  void append(const Mesh& part, const Vec3& position, const Quat& rotation, const Vec3& scale, int slot = 0);

  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh subMesh(int i) const;
  // Axis-aligned bounds in object space.
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }
  void recalculateBounds();
  // Bump after editing so the renderer uploads the triangles again.
  void markChanged() { ++version_; recalculateBounds(); }
  std::uint32_t version() const { return version_; }

 private:
  Vec3 min_{}, max_{};
  std::uint32_t version_ = 1;
};

using MeshRef = std::shared_ptr<Mesh>;
