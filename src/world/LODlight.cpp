/*
 * Switches a lamp between night and day each frame from the clock's shared flag. The glow objects
 * come first, so they follow the hour even without a post; then the head's entry is set in mats
 * and the list handed to the renderer.
 */
#include "world/LODlight.h"

#include "core/render/MeshVisual.h"
#include "core/scene/MissingReference.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "world/TIME.h"

namespace {

void showOnly(SceneObject& o, bool on) {
  if (o.activeSelf() != on) o.setActive(on);
}

}  // namespace

void LODlight::onStart() {
  CamPosition_ = scene().mainCamera();
  if (poste) posteVisual_ = poste->get<MeshVisual>();
}

void LODlight::onFrame() {
  distance = Vec3::distance(CamPosition_->position(), object().position());
  const bool night = !TIME::Day;
  showOnly(*flare, night);
  showOnly(*lowObjects, night);
  if (!poste) return;
  if (mats.size() < 2) throw MissingReference();
  mats[1] = night ? On : Off;
  // Tries again when the lookup at start found no renderer.
  if (!posteVisual_) posteVisual_ = poste->get<MeshVisual>();
  if (!posteVisual_) throw MissingReference();
  sendMaterials(*posteVisual_);
}

void LODlight::sendMaterials(MeshVisual& visual) const {
  // Lists of different lengths cannot be paired by index, so the whole list is replaced.
  if (visual.materials.size() != mats.size()) {
    visual.materials = mats;
    return;
  }
  for (std::size_t i = 0; i < mats.size(); ++i)
    if (!(visual.materials[i] == mats[i])) visual.materials[i] = mats[i];
}
