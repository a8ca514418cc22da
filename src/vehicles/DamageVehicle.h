#pragma once
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class RigidBody;
class SceneObject;
class SystemBlood;
class Vehicle;

// The car's hit volume: people it runs into faster than 3 m/s are hurt (pedestrians
// bleed and the screen flashes red); every such contact plays a hit sound.
class DamageVehicle : public Component {
 public:
  Ref<SceneObject> Me;  // the car
  Ref<AudioChannel> S;
  std::vector<SoundClipPtr> sound;

 private:
  Ref<Vehicle> car_;

 public:
  int Damage = 1;  // the hit always reports a car hit, whatever this holds

 private:
  Ref<RigidBody> rb_;
  Ref<SystemBlood> blood_;

 public:
  void onFrame() override;
  void onTriggerEnter(CollisionShape& other) override;

  static int peopleHit() { return hits_; }

 private:
  void hurt(SceneObject& other, float speed);
  void playHit();

  static inline int hits_ = 0;
};
