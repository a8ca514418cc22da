#pragma once
#include <string_view>
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/math/Rgba.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "contracts/Damageable.h"
#include "pedestrians/NpcCombat.h"
#include "player/activeDamage.h"

class AnimController;
class AudioChannel;
class CharacterMover;
class MeshVisual;
class NavAgent;
class RigidBody;
class SceneObject;

// A hand-placed tough: it walks its own mover straight at a guide object that finds the
// way over the navmesh to one "target" after another and waits while the body lags.
// It flees, fights and falls as a townsperson does, fades its simple mesh with the
// camera's distance and removes itself, with its guide, once far away or out of view.
class Enemy : public Component, public Damageable {
 public:
  enum class emotion { walking = 0, fear = 1, attack = 2 };
  enum class sound { soundAttack = 0, soundDead = 1 };

  emotion Myemotion = emotion::walking;
  Ref<AnimController> aniEnemy;

 private:
  Ref<CharacterMover> CC_;
  Ref<AudioChannel> S_;

 public:
  SoundClipPtr soundAttack;
  SoundClipPtr soundDead;

 private:
  float force_ = 0.0f;  // m/s of backward slide after a hit
  int aleDamage_ = 0;

 public:
  std::vector<Ref<RigidBody>> rigiddoll;
  float speed = 0.0f;      // m/s walking
  float speed_run = 0.0f;  // m/s running
  float time_damage = 0.0f;  // s of hit stun left; runs below 0
  float life = 0.0f;
  float DistanceTarget = 0.0f;  // m from the guide to `target`
  std::vector<Ref<SceneObject>> targets;

 private:
  float distance_ = 0.0f;  // m from the body to the guide
  bool walking_ = false;   // the body walks this frame
  Ref<NavAgent> consAgent_;

 public:
  Ref<SceneObject> MyEnemy;
  Ref<SceneObject> objectDamageHand;
  Ref<SceneObject> objectDamageRightFoot;
  Ref<SceneObject> body;    // the point for the camera's distance and view
  Ref<SceneObject> target;  // a destination, or the foe while fighting
  Ref<SceneObject> consc;   // the guide, with a NavAgent and a MeshVisual
  Ref<SceneObject> Camera_;

 private:
  float DistanceEnemy_ = 0.0f;

 public:
  int courage = 0;
  std::vector<Ref<SceneObject>> Objects;  // carried, each with an AutoDestroy

 private:
  float time_walking_ = 0.0f;

 public:
  bool waiting = false;
  Ref<SceneObject> StopObject;  // while it is there and active, the enemy waits

 private:
  NpcCombat fight_;
  float timeDead_ = 0.0f;

 public:
  bool atv_Alert = false;
  float time_Alert = 0.0f;
  Ref<MeshVisual> MeshLowPoly;
  std::vector<Ref<SceneObject>> Mesh;  // the detailed mesh objects
  Rgba corLow{1, 1, 1, 0};

 private:
  float DistCamera_ = 0.0f;
  bool FearDead_ = false;
  Ref<SceneObject> chair_;

 public:
  Ref<SceneObject> door;

 private:
  Ref<SceneObject> vehicle_;

 public:
  bool drivingAnimation = false;
  bool driving = false;

  void Damage(SceneObject& Enemy, float value, int type);
  HitResult takeHit(SceneObject& attacker, float value, DamageKind kind) override;
  bool defeated() const override;
  void Attack(activeDamage::type Type);
  void SystemAlert(SceneObject& _newEnemy);
  void EnteringCar(SceneObject* _chair, SceneObject* _door, SceneObject* _vehicle);
  void ExitingCar();

  bool callOperation(std::string_view name) override;
  void onActivate() override;
  void onDestroy() override;
  void onStart() override;
  void onFrame() override;

  // Read-outs for tests and tools.
  float knockBack() const { return force_; }
  float distanceToGuide() const { return distance_; }
  float distanceToCamera() const { return DistCamera_; }
  bool walkingNow() const { return walking_; }
  float timeDead() const { return timeDead_; }
  const NpcCombat& fight() const { return fight_; }
  // Test set-up: the pause before the next combat decision.
  void setCombatPause(float seconds) { fight_.ale_combat = seconds; }

 private:
  void FindNewDestination();
  SceneObject* anyTarget() const;
  void guideStep();
  void aliveStep();
  void fallStep();
  void rideSeat();
  void IA();
  bool foeDead() const;
  void followGuide();
  void throttleGuide();
  void SetAnimation();
  void SystemDistance();
  void SystemDead();
  void alertStep();
  void leave();
  void guideAhead(float metres);
  void lookAt(const SceneObject& o);
  void out_vehicle();

  void AtkSound(sound value);
  void CheckEnemyAttack();
  void Combat();
  void DropObject();
};
