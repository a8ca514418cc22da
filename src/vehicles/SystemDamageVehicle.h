#pragma once
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class ObjDanoVehicle;
class RigidBody;
class SceneObject;
class ShakeSource;
class Vehicle;

// The damage of one car: a hard enough collision of its body hits every part whose
// volume touches something; once each of the first four parts is hit the car is a wreck
// (smoke, wrecked paint and glass). At most one counted collision per second.
class SystemDamageVehicle : public Component {
 public:
  Ref<RigidBody> rb;
  Ref<AudioChannel> som;
  std::vector<Ref<ObjDanoVehicle>> Fragment;  // the first four decide the wreck
  std::vector<SoundClipPtr> sons;
  float time_collision = 0.0f;  // s since the last counted collision; -2 when the player gets in
  float MyVelocity = 0.0f;      // m/s the collision gate tests

 private:
  bool atvBroke_ = false;

 public:
  std::vector<MaterialRef> Normal;     // body paint per car colour
  std::vector<MaterialRef> Destroyed;  // wrecked body paint per car colour
  Ref<Vehicle> vehicle;
  int MatColor = 0;                    // paint slot of the body's renderer
  std::vector<Ref<SceneObject>> glass; // windows: slot 0 takes the wrecked glass
  MaterialRef MatGlassDestroyed;

 private:
  Ref<ShakeSource> Impulse_;
  std::vector<MaterialRef> glassAsMade_;  // each window's first slot, kept with the car

 public:
  Ref<SceneObject> smoke;  // optional

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onCollision(const Collision& collision) override;

  bool wrecked() const { return atvBroke_; }
  // Parts hit at least once.
  int damagedParts() const;
  // As the car was made: no part hit, not a wreck, its paint and glass whole.
  void resetForReuse();

 private:
  static const CollisionShape* still(const Collision& collision);
  void hitParts(const CollisionShape* still);
  void playImpact();
  void wreckTest();
};
