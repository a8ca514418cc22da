/*
 * Drives the alpha of a lamp's glow from its distance and angle to the camera and from the time of
 * day. The start keeps the material's own alpha as the full strength and then blanks the glow, so
 * the order of those steps matters. Each frame then works the glow and switches its object by
 * distance.
 */
#include "vehicles/LightFlare.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "world/TIME.h"

namespace {
constexpr float Reach = 70.0f;  // m: farther glows are not worked and are switched off

Material& glowMaterial(SceneObject& flare) { return *flare.get<MeshVisual>()->material(); }
}  // namespace

void LightFlare::onStart() {
  transCamera = scene().mainCamera();
  CamPosition = transCamera;
  Material& m = glowMaterial(*flare);
  A_start = m.color.a;
  color_ = {m.color.r, m.color.g, m.color.b, 0};
  m.color = color_;
}

void LightFlare::onFrame() {
  distance = (object().position() - CamPosition->position()).magnitude();
  if (LED) {
    workGlow();
    return;
  }
  const bool near = distance < Reach;
  if (near) workGlow();
  if (flare->activeSelf() != near) flare->setActive(near);
}

// The colour written first is last working's, so the glow lags one working behind.
void LightFlare::workGlow() {
  glowMaterial(*flare).color = color_;
  targetDir = transCamera->position() - object().position();
  const float heading = Quat::lookRotation(targetDir).eulerAngles().y;
  diff = std::fabs(Mathf::wrap180(heading - object().eulerAngles().y));
  // At 65 degrees this gives 5, half the authored alpha; from 70 degrees on the capped subtraction
  // gives 0 and never goes negative.
  vetorA = diff <= 60 ? 10.0f : 10.0f - std::min(diff - 60.0f, 10.0f);
  valorlight_ = vetorA / 10.0f * A_start;
  color_.a = TIME::Day ? 0.0f : valorlight_;
  flare->setPosition(object().position() + flare->forward());
}
