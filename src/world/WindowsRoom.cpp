/*
 * Measures the distance to the main camera each frame and either points a room camera at the
 * window's own texture or lets that camera go. Nearer than limt, one is picked, kept in
 * CameraRoom_ and turned by half the angles between target1 and point. From limt outward, the
 * window's visual and the held camera are switched off.
 */
#include "world/WindowsRoom.h"

#include "core/math/Mathf.h"
#include "core/render/Camera.h"
#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "world/CameraRoom.h"

namespace {
constexpr int RoomTexels = 256;

float wrapSigned(float degrees) { return Mathf::wrap180(degrees); }
}  // namespace

float WindowsRoom::diferenceAngle_X(const SceneObject& a, const SceneObject& b) {
  return wrapSigned(a.eulerAngles().x - b.eulerAngles().x);
}

float WindowsRoom::diferenceAngle_Y(const SceneObject& a, const SceneObject& b) {
  return wrapSigned(a.eulerAngles().y - b.eulerAngles().y);
}

// The room's picture is made with the window, not the first time the camera comes near.
void WindowsRoom::onCreate() { texture_ = Texture::renderTarget(RoomTexels, RoomTexels); }

void WindowsRoom::onFrame() {
  SceneObject* main = scene().mainCamera();
  if (!main) return;
  distance_ = (object().position() - main->position()).magnitude();
  MeshVisual& window = *object().get<MeshVisual>();
  if (distance_ < limt) {
    window.setEnabled(true);
    // A null pick is tried again next frame; until one succeeds, point isn't turned either.
    if (!CameraRoom_) CameraRoom_ = main->get<CameraRoom>()->RandonCam();
    if (!CameraRoom_) return;
    showRoom(*CameraRoom_);
    point->lookAt(main->position());
  } else {
    window.setEnabled(false);
    hideRoom();
  }
}

// The camera's turn uses the way `point` faced last frame.
void WindowsRoom::showRoom(SceneObject& cam) {
  if (!cam.activeSelf()) cam.setActive(true);
  if (!texture_) texture_ = Texture::renderTarget(RoomTexels, RoomTexels);
  Camera& lens = *cam.get<Camera>();
  lens.targetTexture = texture_->id();
  lens.targetWidth = lens.targetHeight = RoomTexels;
  object().get<MeshVisual>()->material()->mainTexture = texture_;
  // With target1 at yaw 350 and point at 10, the difference of 340 wraps to -20, so the camera
  // yaws to 10.
  cam.setEulerAngles({0.5f * diferenceAngle_X(*target1, *point), -0.5f * diferenceAngle_Y(*target1, *point), 0});
}

void WindowsRoom::hideRoom() {
  if (!CameraRoom_) return;
  CameraRoom_->setActive(false);
  // Clearing the handle makes the next approach pick a camera afresh.
  CameraRoom_ = nullptr;
}
