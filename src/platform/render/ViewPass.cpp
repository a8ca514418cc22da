/*
 * Turns a camera and a picture size into the matrices, frustum, reach and pixel scale that culling
 * works with.
 */
#include "platform/render/ViewPass.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"
#include "core/render/Camera.h"
#include "core/render/QualitySettings.h"
#include "core/scene/SceneObject.h"
#include "platform/render/ClipSpace.h"

ViewPass ViewPass::of(const Camera& cam, int width, int height) {
  const SceneObject& o = cam.object();
  ViewPass p;
  p.camera = &cam;
  p.position = o.position();
  p.rotation = o.rotation();
  // A height of 0 counts as 1, which avoids a division by zero.
  float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
  float farClip = std::max(cam.farClip, cam.nearClip + 0.01f);
  p.viewProj = ClipSpace::projection(cam.fieldOfView, aspect, cam.nearClip, farClip) * ClipSpace::view(p.position, p.rotation, cam.dutch);
  p.frustum = Frustum::of(p.viewProj);
  p.reach = std::min(farClip, QualitySettings::current().drawDistance);
  // The basis carries the camera's dutch roll, which p.rotation leaves out.
  Quat q = cam.dutch != 0.0f ? p.rotation * Quat::angleAxis(cam.dutch, Vec3::forward()) : p.rotation;
  p.basis = {p.position, q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
  // For 1080 pixels and a 60 degree field of view: 540 / tan(30 degrees), about 935.
  p.pixelsPerMetre = 0.5f * static_cast<float>(height) / std::tan(0.5f * cam.fieldOfView * Mathf::Deg2Rad);
  return p;
}
