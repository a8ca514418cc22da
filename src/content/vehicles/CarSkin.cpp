/*
 * Swaps the root between its whole and bare meshes. The first frame after activation that finds a
 * body renderer notes its paint and the parts' material, parent and pose; later frames compare
 * against that. Once a difference shows, the parts stay apart until the next activation.
 */
#include "content/vehicles/CarSkin.h"

#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "core/scene/SceneObject.h"

// Shown apart until the first frame, when the damage has given every part its paint.
void CarSkin::onActivate() {
  looked_ = false;
  show(false);
}

void CarSkin::onFrame() {
  MeshVisual* body = object().get<MeshVisual>();
  if (!body) return;
  if (!looked_) {
    looked_ = true;
    seen_.clear();
    for (const Ref<MeshVisual>& p : parts) seen_.push_back(p ? seen(*p) : Seen{});
    paint_ = body->material().get();
    show(unhurt());
    return;
  }
  if (wholeShown_ && !unhurt()) show(false);
}

CarSkin::Seen CarSkin::seen(const MeshVisual& part) const {
  const SceneObject& o = part.object();
  return {part.material().get(), o.parent(), o.localPosition(), o.localRotation()};
}

bool CarSkin::unhurt() const {
  const MeshVisual* body = object().get<MeshVisual>();
  // Materials are compared by address, so recolouring one in place does not count as damage.
  if (!body || body->material().get() != paint_ || seen_.size() != parts.size()) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i]) return false;
    const Seen now = seen(*parts[i]), then = seen_[i];
    if (now.material != then.material || now.parent != then.parent) return false;
    // The distance is squared: 1e-8 means a shift of 0.1 mm.
    if ((now.position - then.position).sqrMagnitude() > 1e-8f || Quat::angle(now.rotation, then.rotation) > 0.01f) return false;
  }
  return true;
}

void CarSkin::show(bool asWhole) {
  wholeShown_ = asWhole;
  if (MeshVisual* body = object().get<MeshVisual>()) body->mesh = asWhole ? whole : bare;
  for (const Ref<MeshVisual>& p : parts)
    if (p) p->setEnabled(!asWhole);
}
