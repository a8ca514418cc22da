#pragma once
#include <string_view>
#include <vector>

#include "contracts/Damageable.h"
#include "contracts/SeatOccupant.h"
#include "core/audio/SoundClip.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "pedestrians/NpcCombat.h"
#include "pedestrians/activeDamage.h"

class AudioChannel;
class RigidBody;
class SceneObject;

// What a townsperson and the enemy share: their moods, life and hit stun, the foe and
// the close fight, the limbs that strike, the cries, the ragdoll's bones, the seat a
// player can pull them out of, and the order of their frame. Each keeps its own walking,
// its own body and its own way of reacting, as the frame's steps below.
class Pedestrian : public Component, public Damageable, public SeatOccupant {
 public:
  enum class emotion { walking = 0, fear = 1, attack = 2 };
  enum class sound { soundAttack = 0, soundDead = 1 };

  emotion Myemotion = emotion::walking;
  std::vector<Ref<RigidBody>> rigiddoll;  // one per bone, each with its own shape
  SoundClipPtr soundAttack;  // cry when frightened by a hit
  SoundClipPtr soundDead;    // cry at death and when a standing one is alerted
  float life = 0.0f;
  float time_damage = 0.0f;  // s of hit stun left
  int courage = 0;  // a blow makes it fight when a draw in 0..100 is below it
  std::vector<Ref<SceneObject>> Objects;  // what it carries
  Ref<SceneObject> MyEnemy;
  Ref<SceneObject> target;
  Ref<SceneObject> objectDamageHand;
  Ref<SceneObject> body;
  bool atv_Alert = false;
  Ref<SceneObject> door;
  bool drivingAnimation = false;
  bool driving = false;
  Ref<SceneObject> chair;    // the seat it rides while driving
  Ref<SceneObject> vehicle;  // the car it sits in

  virtual void Damage(SceneObject& Enemy, float value, int type) = 0;
  HitResult takeHit(SceneObject& attacker, float value, DamageKind kind) override;
  bool defeated() const override;
  bool attacking(const SceneObject& whom) const override { return Myemotion == emotion::attack && MyEnemy.get() == &whom; }
  // Called by the attack states' hook: the limb's hit volume goes live.
  void Attack(activeDamage::type Type);
  // The player takes the car: the door opens, the car stops driving itself, and 1.65 s
  // later this driver steps out.
  void ExitingCar() override;
  // Sits it in `_vehicle`'s seat `_chair`, to step out at `_door`.
  void EnteringCar(SceneObject* _chair, SceneObject* _door, SceneObject* _vehicle);

  bool callOperation(std::string_view name) override;
  // The frame, in this order: the steps before the body moves (which may put it away),
  // then, unless alerted, the body's step (on its feet, falling dead, or in a seat), the
  // animation, the steps after it (which may put it away too), and the alert.
  void onFrame() final;

  // Read-outs for tests and tools.
  float knockBack() const { return force_; }
  float timeDead() const { return timeDead_; }
  const NpcCombat& fight() const { return fight_; }
  // Test set-up: the pause before the next combat decision.
  void setCombatPause(float seconds) { fight_.ale_combat = seconds; }

 protected:
  Ref<AudioChannel> S_;
  float force_ = 0.0f;  // backward push after a hit
  float DistanceEnemy_ = 0.0f;
  NpcCombat fight_;
  float timeDead_ = 0.0f;
  bool FearDead_ = false;

  void AtkSound(sound value);
  bool gone() const;  // put away or destroyed during this frame
  bool foeDefeated() const;  // the one it fought is down (or gone)

  virtual void beginFrame() = 0;
  virtual void aliveStep() = 0;
  virtual void fallStep() = 0;
  virtual void rideSeat() = 0;  // in a car: does nothing without a seat
  virtual void SetAnimation() = 0;
  virtual void endFrame() {}
  virtual void alertStep() = 0;

  // The hit volume a limb strikes with, if this one strikes with it.
  virtual SceneObject* hitVolume(activeDamage::type limb) const = 0;
  // How it gets into the seat (the entering animation).
  virtual void seated() = 0;
  // What it does once the player has pulled it out (before it steps out).
  virtual void pulledOut() {}
  virtual void out_vehicle();
};
