#pragma once
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class SceneObject;

// A fist or foot volume, switched on for the striking moment of an attack: it hurts the
// first person it touches (never its own attacker, never a player in a car), splashes
// blood, plays a hit sound and turns the attacker toward the victim.
class ObjectDamage : public Component {
 public:
  float time = 0.0f;        // s since the volume was switched on
  float limt_time = 0.4f;   // s after which it switches itself off
  bool atv = false;         // has landed its hit
  Ref<SceneObject> Me;      // the attacker carrying the volume
  Ref<AudioChannel> S;
  std::vector<SoundClipPtr> sound;
  int Damage = 1;
  bool autoDes = true;      // one hit per activation, off after limt_time

  void onFrame() override;
  void onTriggerEnter(CollisionShape& other) override;
  void onDeactivate() override;

 private:
  void hurt(SceneObject& victim);
  void splash();
  void turnAttackerToward(const SceneObject& victim);
};
