/*
 * Copies the overlay's alpha to the bolt each late frame; a sharp rise first turns the bolt and
 * picks its picture.
 */
#include "content/world/SkyFlash.h"

#include "core/math/Quat.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/ui/UiImage.h"

namespace {
constexpr float StrikeJump = 0.5f;  // a strike lifts the flash at once by more than this
}

void SkyFlash::onStart() { camera_ = scene().mainCamera(); }

void SkyFlash::onLateFrame() {
  const float a = source->color.a;
  // Needs last frame's strength, so it comes before the update: 0.2 to 0.8 is a strike, 0.2 to 0.6
  // is not.
  if (a > strength_ + StrikeJump) {
    aimAhead();
    showPicture(source->texture);
    ++strikes_;
  }
  strength_ = a;
  bolt->material()->color.a = a;
  bolt->setEnabled(a > 0.0f);
}

void SkyFlash::aimAhead() {
  if (!camera_ || headings.empty()) return;
  // With five headings, the sixth strike reuses the first.
  const float offset = headings[static_cast<std::size_t>(strikes_) % headings.size()];
  object().setRotation(Quat::euler(0, camera_->eulerAngles().y + offset, 0));
}

// An id that matches no picture keeps the previous one.
void SkyFlash::showPicture(int id) {
  for (const TextureRef& p : pictures)
    if (p && p->id() == id) bolt->material()->mainTexture = p;
}
