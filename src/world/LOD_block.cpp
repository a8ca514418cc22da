#include "world/LOD_block.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

void LOD_block::onStart() { posCam_ = scene().mainCamera(); }

// Objects change only when their state differs, so a block that stays on its side of
// the limit costs a distance and two flag reads.
void LOD_block::onFrame() {
  distance_ = Vec3::distance(object().position(), posCam_->position());
  if (distance_ > limit) {
    if (close->activeSelf()) close->setActive(false);
    if (low && !low->activeSelf()) low->setActive(true);
  } else {
    if (low && low->activeSelf()) low->setActive(false);
    if (!close->activeSelf()) close->setActive(true);
  }
}
