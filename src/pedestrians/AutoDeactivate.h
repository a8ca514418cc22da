#pragma once
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class CollisionShape;
class RigidBody;
class SceneObject;

// On a carried object: once knocked out of the hand (which enables this), it lies in the
// world for `limt` seconds, then goes back to the hand, hidden, and this switches off.
class AutoDeactivate : public Component {
 public:
  float limt = 15.0f;  // s a dropped object lies in the world

  Ref<SceneObject> bory;  // the hand to return to; set when dropped

  void onCreate() override;
  void onDeactivate() override;
  void onFrame() override;

  float elapsed() const { return time_; }

 private:
  float time_ = 0.0f;
  Vec3 pos_;
  Quat rot_;
  Ref<RigidBody> rb_;
  Ref<CollisionShape> cc_;
};
