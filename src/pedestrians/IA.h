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
#include "core/scene/Ref.h"
#include "pedestrians/Pedestrian.h"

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
class IA : public Pedestrian {
 public:
  Ref<AnimController> ani;

 private:
  Ref<RigidBody> rb_;
  Ref<NavAgent> agent_;
  Ref<CollisionShape> CC_;

 public:
  bool atvDead = false;
  bool atvDestroy = false;   // destroyed rather than deactivated when it leaves
  bool Stopped = false;      // stands still; only a hit or an alert releases it
  bool atvRanMat = false;
  Ref<SceneObject> memoryTarget;
  Ref<SceneObject> objectDamageLeftFoot;
  Ref<SceneObject> bodyLow;
  Ref<SceneObject> Hips;
  float speed = 0.0f;          // N of walking push
  float speedRun = 0.0f;       // N of fleeing push
  float speedMAX = 1.0f;       // m/s that counts as full speed on the body
  float AgentSpeed = 0.0f;     // agent walking speed before the factor 0.06
  float AgentSpeedRun = 0.0f;  // agent running speed before the factor 0.06
  float AgentSpeedMax = 1.0f;  // m/s that counts as full speed on the agent

 private:
  float DistanceTarget_ = 0.0f;
  float distanceCam_ = 0.0f;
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
  int TypeNPC = 0;
  int IndexMatBody = 0;
  std::vector<MaterialRef> mat;
  std::vector<MaterialRef> matLow;

 private:
  std::vector<Vec3> posReset_;
  std::vector<MaterialRef> lowInstances_;  // one instance of each of matLow, made at load
  std::vector<Quat> rotReset_;
  Ref<ShakeSource> Impulse_;
  int randomWay_ = 0;
  RayHit hit_;
  // What each of the three looks ahead saw when it was last cast: left, right, far.
  struct DodgeLook {
    bool hit = false, person = false;
  };
  DodgeLook looks_[3];
  int lookTurn_ = 0;

 public:
  float dif = 0.0f;  // degrees of steering offset; decays

 private:
  float timeBlow_ = 0.0f;
  float TimeStop_ = 0.0f;
  bool automatic_ = false;
  float steering_ = 0.0f;  // degrees of dif in the heading now
  float time_Alert_ = 0.0f;

 public:
  Rgba corLow{1, 1, 1, 1};

  void Damage(SceneObject& Enemy, float value, int type) override;
  void SetAlert(SceneObject& _newEnemy);
  void SystemAlert();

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
  void onPhysicsStep() override;

  // Read-outs for tests and tools.
  bool automatic() const { return automatic_; }
  float timeStop() const { return TimeStop_; }
  float distanceToCamera() const { return distanceCam_; }
  float distanceToTarget() const { return DistanceTarget_; }
  float timeAlert() const { return time_Alert_; }
  bool fearSpread() const { return FearDead_; }
  bool striking() const { return fight_.atv_attack; }  // a strike is under way
  int attackChoice() const { return fight_.ale_attack; }
  float timeBlow() const { return timeBlow_; }
  float forwardCombat() const { return fight_.forward_combat; }
  bool steppingForward() const { return fight_.atv_forwardCombat; }
  bool steppingBack() const { return fight_.atv_backCombat; }
  int branchDraw() const { return randomWay_; }
  const std::vector<Vec3>& restPositions() const { return posReset_; }
  const std::vector<Quat>& restRotations() const { return rotReset_; }
  // Test set-up: the draw that decides the branch at the next arrival.
  void setBranchDraw(int draw) { randomWay_ = draw; }

 private:
  void beginFrame() override;
  void alertStep() override { SystemAlert(); }
  void countDownTimers();
  void AtvRanMAT();
  void pushBack();
  void SystemDowngrade();
  void leave();
  void measureSpeed();
  void aliveStep() override;
  void rideSeat() override;
  void Movement();
  void walkToTarget();
  void FunctionNewWayPoint();
  void SystemDodge();
  void refreshDodgeLook();
  DodgeLook castDodgeRay(float right, float length, bool rightRay);
  void SystemAutomatic();
  void SetAnimation() override;
  void out_vehicle() override;
  SceneObject* hitVolume(activeDamage::type limb) const override;
  void seated() override;
  void pulledOut() override;
  void resetBody();
  void leaveSeat();
  void pickCarriedObject();
  void setRagdollShapes(bool enabled);
  void setRagdollTriggers(bool triggers);
  void turnToward(const Vec3& point, float t);
  void level();

  // Alert, combat and death.
  void SystemCombat();
  void CheckEnemyAttack();
  void Combat();
  bool someoneBetween();
  void fallStep() override;
  void SystemDead();
  void DropObject();
  void reactToHit(SceneObject& Enemy, int type);
};
