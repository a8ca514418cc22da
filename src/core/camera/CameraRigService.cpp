/*
 * Each frame animate() picks the live rig, hands it the current view when it takes over, lets it
 * move, then copies its pose and lens to the main camera and lays the summed shake on top. The rig
 * and shake lists are kept up to date by scene observer callbacks between attach() and detach().
 * The shaken pose goes to the camera object, while the drawn pose takes the same offset and turn
 * on the rig's drawn pose.
 */
#include "core/camera/CameraRigService.h"

#include <algorithm>

#include "core/camera/OrbitCamera.h"
#include "core/camera/ShakeSource.h"
#include "core/render/Camera.h"
#include "core/scene/DrawnPoses.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

CameraRigService::~CameraRigService() {
  if (scene_) scene_->removeObserver(this);
}

void CameraRigService::attach(Scene& scene) {
  scene_ = &scene;
  rigs_.clear();
  shakes_.clear();
  live_.reset();
  shaken_.reset();
  scene.addObserver(this);
}

void CameraRigService::detach(Scene& scene) {
  scene.removeObserver(this);
  scene_ = nullptr;
  rigs_.clear();
  shakes_.clear();
  live_.reset();
  shaken_.reset();
}

void CameraRigService::componentAdded(Component& c) {
  if (auto* r = dynamic_cast<OrbitCamera*>(&c)) rigs_.push_back(r);
  if (auto* s = dynamic_cast<ShakeSource*>(&c)) shakes_.push_back(s);
}

void CameraRigService::componentRemoved(Component& c) {
  // A component of another type casts to null, which matches no entry, as only successful casts
  // are ever added.
  std::erase(rigs_, dynamic_cast<OrbitCamera*>(&c));
  std::erase(shakes_, dynamic_cast<ShakeSource*>(&c));
}

OrbitCamera* CameraRigService::pickLiveRig() const {
  OrbitCamera* best = nullptr;
  for (OrbitCamera* r : rigs_) {
    if (!r->isActiveAndEnabled()) continue;
    // With priorities 10, 10 and 5 and stamps 3, 7 and 9, the rig with stamp 7 wins: the stamp
    // only decides between equal priorities.
    if (!best || r->priority > best->priority || (r->priority == best->priority && r->liveStamp() > best->liveStamp()))
      best = r;
  }
  return best;
}

void CameraRigService::animate(Scene& scene, float dt) {
  SceneObject* camera = scene.mainCamera();
  OrbitCamera* rig = pickLiveRig();
  // A rig taking over from another (or coming back) picks up the view where it is; the
  // first rig of a scene starts from its own axes.
  const bool takesOver = rig && live_ && (rig != live_.get() || rig->liveStamp() != liveStamp_);
  if (takesOver && camera && &rig->object() != camera)
    scene.guarded([&] { rig->inheritView(camera->position(), camera->rotation()); });
  else if (rig && !live_)
    scene.guarded([&] { rig->snapToOrbit(); });
  // Stored only after the takeover test, which needs last frame's rig and stamp. A changed stamp
  // on the same rig means it was activated again.
  live_ = Ref<OrbitCamera>(rig);
  liveStamp_ = rig ? rig->liveStamp() : 0;
  if (rig) scene.guarded([&] { rig->updateRig(dt); });
  if (!camera) return;

  Vec3 position;
  Quat rotation;
  // A rig on the camera's own object has already moved the camera, so there is no pose or lens to
  // copy.
  const bool fromRig = rig && &rig->object() != camera;
  if (fromRig) {
    position = rig->object().position();
    rotation = rig->object().rotation();
    if (auto* lens = camera->get<Camera>()) {
      lens->fieldOfView = rig->fieldOfView;
      lens->dutch = rig->dutch;
    }
    shaken_.reset();
  } else if (shaken_.get() == camera && camera->position() == shakenOutPosition_ &&
             camera->rotation() == shakenOutRotation_) {
    position = shakenPosition_;
    rotation = shakenRotation_;
  } else {
    position = camera->position();
    rotation = camera->rotation();
  }
  Vec3 offset, turn;
  shake(*camera, position, rotation, Time::time(), offset, turn);
  // The picture shows the rig as it follows the drawn targets, shaken alike.
  if (fromRig && live_)
    DrawnPoses::place(*camera, rig->drawnPosition() + rig->drawnRotation() * offset,
                      turn == Vec3{} ? rig->drawnRotation() : rig->drawnRotation() * Quat::euler(turn));
}

void CameraRigService::shake(SceneObject& camera, const Vec3& position, const Quat& rotation, double now, Vec3& offset,
                             Vec3& turn) {
  bool any = false;
  for (ShakeSource* s : shakes_) {
    if (!s->isActiveAndEnabled()) continue;
    s->forgetFaded(now);
    if (!s->shaking(now)) continue;
    offset += s->positionOffset(now);
    turn += s->rotationOffset(now);
    any = true;
  }
  // The offset is in camera axes, so the unshaken rotation turns it into world space.
  Vec3 p = position + rotation * offset;
  Quat q = any ? rotation * Quat::euler(turn) : rotation;
  camera.setPositionAndRotation(p, q);
  if (live_ && &live_->object() != &camera) return;
  // No rig rewrites this camera each frame: remember its own pose to take the shake off.
  shaken_ = Ref<SceneObject>(camera);
  shakenPosition_ = position;
  shakenRotation_ = rotation;
  // Read back from the object, not taken from p and q, because the next frame compares against
  // what the object returns.
  shakenOutPosition_ = camera.position();
  shakenOutRotation_ = camera.rotation();
}
