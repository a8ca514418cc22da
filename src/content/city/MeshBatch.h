#pragma once
#include <vector>

#include "core/render/Mesh.h"

// Gathers placed copies of small meshes by material slot and merges them in one pass,
// so a block or a whole street network becomes one mesh cheaply.
class MeshBatch {
 public:
  void add(const Mesh& part, const Vec3& position, const Quat& rotation, const Vec3& scale, int slot = 0);
  Mesh build() const;

 private:
  struct Piece {
    const Mesh* part;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  std::vector<std::vector<Piece>> slots_;
};
