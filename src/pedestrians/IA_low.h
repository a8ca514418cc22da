#pragma once
#include "core/scene/Component.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Ref.h"

class AnimController;
struct Collision;
class MeshVisual;
class Pool;
class RigidBody;
class SceneObject;

// A low-detail walker: follows the sidewalk points by plain translation while the camera
// sees it from 30 to about 130 m, fading in and out. Within 40 m a full pedestrian from
// the pool takes its place; leaving the ±35° view it goes back to its pool at once.
class IA_low : public Component {
 public:
  Ref<RigidBody> rb;
  float speed = 1.0f;         // m/s, from the walk style
  float TargetDistance = 0.0f;
  Ref<SceneObject> target;    // the walk point walked to
  int direction = 1;          // 1: follows way1 links; 0: way2
  int type = 0;               // walk style 0, 1 or 2
  Ref<MeshVisual> MyMash;     // its mesh; the material's alpha is the fade
  Ref<Pool> pool;             // the full-pedestrian pool
  bool Stopped = false;       // a standing walker

  // Within 35 degrees either side of where the camera looks.
  bool Look() const;
  float distanceToCamera() const { return distance_; }
  bool armed() const { return atv_; }
  bool visible() const { return Visible_; }
  float walkingAnimation() const { return WalkingAnimation_; }

  void onCreate() override;
  void onStart() override;
  void onActivate() override;
  void onDeactivate() override;
  void onPhysicsStep() override;
  void onCollision(const Collision& c) override;

 private:
  void findPool();
  void RandomType();
  void Movement();
  void chooseNextTarget();
  void SystemVisible();
  void InstanceNPC();
  void setAlpha(float a);

  Ref<AnimController> ani_;
  Ref<CollisionShape> box_;
  // Colliders it passes through on this outing; forgotten when it goes back to its pool,
  // so the ignore list does not grow with every walker it ever met.
  static constexpr int MaxIgnored = 16;
  Ref<CollisionShape> ignored_[MaxIgnored];
  int ignoredCount_ = 0;
  void passThrough(CollisionShape& other);
  float WalkingAnimation_ = 0.0f;
  Ref<SceneObject> Cam_;
  float distance_ = 0.0f;
  bool atv_ = true;
  bool Visible_ = true;
  float TimeInvisible_ = 0.0f;
};
