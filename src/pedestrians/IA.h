#pragma once
#include <string_view>
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/math/Quat.h"
#include "core/math/Rgba.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/physics/RayHit.h"
#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "contracts/Damageable.h"
#include "pedestrians/NpcCombat.h"
#include "player/activeDamage.h"

class AnimController;
class AudioChannel;
class CollisionShape;
class NavAgent;
class RigidBody;
class SceneObject;
class ShakeSource;

// A full pedestrian: walks its sidewalk chain on a pushed body, steps around people,
// hands its walking to the navigation agent when stuck, flees or fights when hit, falls
// as a ragdoll and fades out, and rides in a car as its driver. It gives itself back to
// its pool (by deactivating) when the camera is far or has not seen it for a while.
class IA : public Component, public Damageable {
 public:
  enum class emotion { walking = 0, fear = 1, attack = 2 };
  enum class sound { soundAttack = 0, soundDead = 1 };

  Ref<AnimController> ani;

 private:
  Ref<RigidBody> rb_;
  Ref<NavAgent> agent_;
  Ref<CollisionShape> CC_;

 public:
  std::vector<Ref<RigidBody>> rigiddoll;  // one per bone, each with its own shape
  emotion Myemotion = emotion::walking;

 private:
  Ref<AudioChannel> S_;

 public:
  SoundClipPtr soundAttack;  // cry when frightened by a hit
  SoundClipPtr soundDead;    // cry at death and when a standing one is alerted
  bool atvDead = false;
  bool atvDestroy = false;   // destroyed rather than deactivated when it leaves
  bool Stopped = false;      // stands still; only a hit or an alert releases it
  bool atvRanMat = false;
  Ref<SceneObject> MyEnemy;
  Ref<SceneObject> memoryTarget;
  Ref<SceneObject> target;
  Ref<SceneObject> objectDamageHand;
  Ref<SceneObject> objectDamageLeftFoot;
  Ref<SceneObject> body;
  Ref<SceneObject> bodyLow;
  Ref<SceneObject> Hips;
  float speed = 0.0f;          // N of walking push
  float speedRun = 0.0f;       // N of fleeing push
  float speedMAX = 1.0f;       // m/s that counts as full speed on the body
  float AgentSpeed = 0.0f;     // agent walking speed before the factor 0.06
  float AgentSpeedRun = 0.0f;  // agent running speed before the factor 0.06
  float AgentSpeedMax = 1.0f;  // m/s that counts as full speed on the agent
  float life = 0.0f;

 private:
  float DistanceTarget_ = 0.0f;
  float distanceCam_ = 0.0f;
  float force_ = 0.0f;
  float DistanceEnemy_ = 0.0f;
  float MyVelocity_ = 0.0f;

 public:
  int direction = 0;  // 1: follows way1 links; 0: way2
  int aleDamage = 0;  // last hit reaction played, 1 or 2

 private:
  Vec2 MyDisplacement_;
  float FloatVelocity_ = 0.0f;

 public:
  float TimeImportance = 0.0f;  // s of credit for having been seen, 0..10

 private:
  Ref<SceneObject> Cam_;

 public:
  int courage = 0;  // a blow makes a walker fight when a draw in 0..100 is below it
  int TypeNPC = 0;
  int IndexMatBody = 0;
  std::vector<Ref<SceneObject>> Objects;  // what it may carry, each with an AutoDeactivate
  std::vector<MaterialRef> mat;
  std::vector<MaterialRef> matLow;

 private:
  std::vector<Vec3> posReset_;
  std::vector<Quat> rotReset_;
  Ref<ShakeSource> Impulse_;
  int randomWay_ = 0;
  RayHit hit_;

 public:
  float dif = 0.0f;  // degrees of steering offset; decays
  float time_damage = 0.0f;  // s of hit stun left

 private:
  NpcCombat fight_;  // time_combat, time_attack, ale_combat, forward_combat, the strike and the steps
  float timeBlow_ = 0.0f;
  float TimeStop_ = 0.0f;
  bool automatic_ = false;
  float steering_ = 0.0f;  // degrees of dif in the heading now

 public:
  bool atv_Alert = false;

 private:
  float time_Alert_ = 0.0f;

 public:
  Rgba corLow{1, 1, 1, 1};

 private:
  float timeDead_ = 0.0f;
  bool FearDead_ = false;

 public:
  Ref<SceneObject> chair;
  Ref<SceneObject> door;
  Ref<SceneObject> vehicle;
  bool drivingAnimation = false;
  bool driving = false;

  void Damage(SceneObject& Enemy, float value, int type);
  HitResult takeHit(SceneObject& attacker, float value, DamageKind kind) override;
  bool defeated() const override;
  void Attack(activeDamage::type Type);
  void SetAlert(SceneObject& _newEnemy);
  void SystemAlert();
  void EnteringCar(SceneObject* _chair, SceneObject* _door, SceneObject* _vehicle);
  void ExitingCar();

  // Set-ups for whoever places the pedestrian (the start crowd, spawners, driver seats).
  void standStill();    // a standing one: kinematic, its capsule a trigger
  void holdForSeat();   // kinematic with its capsule off, riding a seat

  // Steps shared with the head aim and the vision.
  void Intelligence(bool value, SceneObject* _target);
  bool Look() const;
  static float AngleDiference(const SceneObject& olhar, const SceneObject& alvo);
  Vec3 TransPosition(float up, float right, float forward) const;
  static float Distance(const SceneObject& step1, const SceneObject& step2);

  bool callOperation(std::string_view name) override;
  void onCreate() override;
  void onActivate() override;
  void onDeactivate() override;
  void onDestroy() override;
  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;

  // Read-outs for tests and tools.
  bool automatic() const { return automatic_; }
  float timeStop() const { return TimeStop_; }
  float knockBack() const { return force_; }
  float distanceToCamera() const { return distanceCam_; }
  float distanceToTarget() const { return DistanceTarget_; }
  float timeDead() const { return timeDead_; }
  float timeAlert() const { return time_Alert_; }
  bool fearSpread() const { return FearDead_; }
  bool attacking() const { return fight_.atv_attack; }
  int attackChoice() const { return fight_.ale_attack; }
  float timeBlow() const { return timeBlow_; }
  float forwardCombat() const { return fight_.forward_combat; }
  bool steppingForward() const { return fight_.atv_forwardCombat; }
  bool steppingBack() const { return fight_.atv_backCombat; }
  int branchDraw() const { return randomWay_; }
  const std::vector<Vec3>& restPositions() const { return posReset_; }
  const std::vector<Quat>& restRotations() const { return rotReset_; }
  // Test set-ups: the draw that decides the branch at the next arrival, and the pause
  // before the next combat decision.
  void setBranchDraw(int draw) { randomWay_ = draw; }
  void setCombatPause(float seconds) { fight_.ale_combat = seconds; }

 private:
  void countDownTimers();
  void AtvRanMAT();
  void pushBack();
  void SystemDowngrade();
  void leave();
  void measureSpeed();
  void aliveStep();
  void rideSeat();
  void Movement();
  void walkToTarget();
  void FunctionNewWayPoint();
  void SystemDodge();
  bool castDodgeRay(float right, float length, bool acceptBodyTag);
  void SystemAutomatic();
  void SetAnimation();
  void out_vehicle();
  void resetBody();
  void leaveSeat();
  void pickCarriedObject();
  void setRagdollShapes(bool enabled);
  void setRagdollTriggers(bool triggers);
  void turnToward(const Vec3& point, float t);
  void level();

  // Alert, combat and death.
  void AtkSound(sound value);
  void SystemCombat();
  void CheckEnemyAttack();
  void Combat();
  bool enemyGone() const;
  void ragdollStep();
  void SystemDead();
  void DropObject();
  void reactToHit(SceneObject& Enemy, int type);
};
