#pragma once
#include <vector>

#include "core/Service.h"
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Ref.h"
#include "core/scene/Scene.h"

class OrbitCamera;
class ShakeSource;

// Drives the main camera from the rigs, after the animation phase has posed the
// characters the rigs follow: the live rig (see OrbitCamera) moves and aims, and the main
// camera takes its pose, field of view and dutch, plus the shake of every shake source.
// A rig that goes live starts from the main camera's current view.
class CameraRigService : public Service, private SceneObserver {
 public:
  ~CameraRigService() override;
  const char* name() const override { return "camera rigs"; }
  void attach(Scene& scene) override;
  void detach(Scene& scene) override;
  void animate(Scene& scene, float dt) override;

  // The rig the main camera showed last frame (null when none).
  OrbitCamera* liveRig() const { return live_.get(); }

 private:
  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;
  OrbitCamera* pickLiveRig() const;
  // Puts the camera at the pose shaken; the shake's offset and turn come back.
  void shake(SceneObject& camera, const Vec3& position, const Quat& rotation, double now, Vec3& offset, Vec3& turn);

  Scene* scene_ = nullptr;
  std::vector<OrbitCamera*> rigs_;
  std::vector<ShakeSource*> shakes_;
  Ref<OrbitCamera> live_;
  long liveStamp_ = 0;
  // A camera that no rig drives: its pose before the shake, and after it. While nobody
  // else moves it, the next frame shakes it from the pose before, so shakes never pile up.
  Ref<SceneObject> shaken_;
  Vec3 shakenPosition_{}, shakenOutPosition_{};
  Quat shakenRotation_{}, shakenOutRotation_{};
};
