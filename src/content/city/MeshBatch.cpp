#include "content/city/MeshBatch.h"

void MeshBatch::add(const Mesh& part, const Vec3& position, const Quat& rotation, const Vec3& scale, int slot) {
  if (static_cast<int>(slots_.size()) <= slot) slots_.resize(slot + 1);
  slots_[slot].push_back({&part, position, rotation, scale});
}

// Appending slot by slot keeps every insertion at the end of the index list.
Mesh MeshBatch::build() const {
  Mesh out;
  for (std::size_t slot = 0; slot < slots_.size(); ++slot)
    for (const Piece& p : slots_[slot]) out.append(*p.part, p.position, p.rotation, p.scale, static_cast<int>(slot));
  return out;
}
