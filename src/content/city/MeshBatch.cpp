#include "content/city/MeshBatch.h"

#include <utility>

void MeshBatch::add(const Mesh& part, const Vec3& position, const Quat& rotation, const Vec3& scale, int slot) {
  if (static_cast<int>(slots_.size()) <= slot) slots_.resize(slot + 1);
  slots_[slot].push_back({&part, position, rotation, scale});
}

Mesh MeshBatch::build() const {
  Mesh out;
  for (const auto& pieces : slots_) {
    SubMesh sub{static_cast<std::uint32_t>(out.indices.size()), 0};
    for (const Piece& p : pieces) {
      auto base = static_cast<std::uint32_t>(out.vertices.size());
      Vec3 inv{1.0f / p.scale.x, 1.0f / p.scale.y, 1.0f / p.scale.z};
      for (const MeshVertex& v : p.part->vertices)
        out.vertices.push_back({p.position + p.rotation * Vec3::scale(v.position, p.scale),
                                (p.rotation * Vec3::scale(v.normal, inv)).normalized(), v.uv});
      bool mirrored = p.scale.x * p.scale.y * p.scale.z < 0;
      for (std::size_t i = 0; i + 2 < p.part->indices.size(); i += 3) {
        std::uint32_t a = base + p.part->indices[i], b = base + p.part->indices[i + 1], c = base + p.part->indices[i + 2];
        if (mirrored) std::swap(b, c);
        out.indices.insert(out.indices.end(), {a, b, c});
      }
    }
    sub.indexCount = static_cast<std::uint32_t>(out.indices.size()) - sub.firstIndex;
    out.subMeshes.push_back(sub);
  }
  out.markChanged();
  return out;
}
