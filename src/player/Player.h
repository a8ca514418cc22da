#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/camera/OrbitSpec.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "contracts/Damageable.h"

class AnimController;
class CharacterMover;
class CollisionShape;
class InputManager;
class RigidBody;
class SceneObject;
class ShakeSource;
class UiImage;

// The character the user steers: walking and running relative to the camera, falling,
// life and protection with their bars, knock-back and hit reactions, the ragdoll at death.
// Jumps and ledges, combos and cars hook into its frame loop through named steps.
class Player : public Component, public Damageable {
 public:
  static inline Ref<CharacterMover> CC;  // the player's mover, taken before the first frame

  float life = 100.0f;       // designer: starting life; dead at 0 or below
  float protection = 50.0f;  // designer: starting protection, absorbs whole hits while above 0
  Ref<UiImage> lifeImage;
  Ref<UiImage> protectionImage;
  float speed = 3.0f;  // m/s walking; sprinting adds up to 2.5

  static inline float gravity = -10.0f;  // m/s along the player's up axis; positive lifts

  bool left = true, right = true, up = true;  // may shimmy left, right and climb while hanging
  Ref<AnimController> ani;
  bool jump = false;
  float delay = 0.0f;       // s left with the stick ignored
  float delay_giro = 0.0f;  // s left without turning toward the stick

  static inline bool Hold = false;  // hanging from a ledge

  bool MoveUp = false;
  Ref<SceneObject> ForwardCam;  // pivot whose yaw follows the main camera
  Ref<SceneObject> objectDamageRightHand;
  Ref<SceneObject> objectDamageLefttHand;
  Ref<SceneObject> objectDamageRightFoot;
  std::vector<Ref<RigidBody>> rigiddoll;
  bool driving = false;
  float timeEnterCar = 0.0f;  // s of cool-down after getting in or out of a car

  // Ledge state, filled by the jump-and-hold steps.
  Ref<SceneObject> fixeToHold;
  bool atvHold = false;
  float timeHold = 0.0f;
  float timeHoldOff = 0.0f;

  // Combo state, filled by the combat steps.
  int clicks = 0;
  int combo = 0;
  bool atvCombo = true;
  bool AtvAttack = false;
  bool podeDARclick = true;
  float smothAttack = 0.0f;
  float timeCombo = 0.0f;
  float timeBlockClick = 0.0f;

  void Damage(SceneObject& Enemy, float value);
  HitResult takeHit(SceneObject& attacker, float value, DamageKind kind) override;
  bool defeated() const override { return life <= 0.0f; }
  bool attacking(const SceneObject&) const override { return false; }

  // Jumps and ledges.
  static void _JumpImpulse(float value, bool atv);  // when atv: the vertical speed becomes value
  static void ScaleCollision(float value);          // the mover's radius, in the body's units
  void _Hold(SceneObject& fixe);                     // starts hanging from the ledge
  // Called by events in the attack clips (and DisableDamage by a state hook).
  void autorizarClick();
  void verificarCOMBO();
  void ActivateDamage(int value);  // 1 right hand, 2 right foot, 3 left hand
  void DisableDamage();
  // A hit volume of this player landed a blow.
  void countBlow() { ++attacks_; }
  int attacks() const { return attacks_; }
  // A blow given or taken starts (or keeps up) a fight with that one for a few seconds.
  void foughtWith(SceneObject& other);
  // Who the player fights now: alive, near and struck or striking lately; else null.
  SceneObject* fightOpponent() const;
  static constexpr float FightSeconds = 4.0f;  // a fight lasts this long after its last blow
  static constexpr float FightGap = 0.85f;     // m the fighters' centres keep apart: a fist still reaches
  static constexpr float FightReach = 7.0f;    // m beyond which a fight is over

  // Steps that the jump, ledge, combat and car features fill.
  void Jump_Ok();
  void OK_attack();
  void ExitingCar();
  // Seats the player: pinned to `_chair`, the car rig on `_vehicle` with the car's orbits,
  // `type` picks the entering animation.
  void EnteringCar(SceneObject& _chair, SceneObject& _door, SceneObject& _vehicle,
                   const std::array<OrbitSpec, 3>& _camera, float type);

  bool callOperation(std::string_view name) override;

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;
  void onTriggerEnter(CollisionShape& other) override;

  // Read-outs for tests and tools.
  float backLife() const { return backlife_; }
  float backProtection() const { return backprotection_; }
  float timeAir() const { return time_air_; }
  float knockBack() const { return force_; }
  float inputRotValue() const { return inputRot_; }
  float inputRot2Value() const { return inputRot2_; }
  float forwardSpeedInAir() const { return forceJump_; }
  int nextDamageAnimation() const { return aleDamage_; }
  Vec3 inputAxis() const { return Input_Axis_; }
  SceneObject* carView() const { return vehicle_.get(); }  // the view object of the car in use
  bool drivingAnimation() const { return drivingAnimation_; }
  bool jumpRequested() const { return atvJump_; }
  float shimmyAxis() const { return HorAxisHold_; }

 private:
  void CustonUpdate();
  void followCameraYaw();
  void updateBars();
  void decayKnockBack();
  void sampleInput();
  void turnTowardStick();
  void smoothLean();
  void moveGrounded();
  void moveAirborne();
  void becomeRagdoll();
  void handOverMomentum(RigidBody& body);
  void setCollidersEnabled(bool on);
  void relaxRadius();
  void setAnimParameters();
  void rideSeat();
  void faceToward(const Vec3& point);
  void keepApartFromOpponent();
  void ignoreOwnRagdoll();
  std::string place(const nlohmann::json& args);
  std::string placeAtNearestDoor();
  SceneObject* nearestDoor() const;
  bool nearestDoorFromCamera(nlohmann::json& into) const;  // in place; false: no door

  void SystemJump();
  void checkJumpRequest();  // jump request of the jump feature
  void _Jump();
  void endTakeOffThatNeverCame();
  void verticalBookkeeping();
  void FunctionHold();      // ledge step of the jump feature
  void updateShimmyLimits();
  void hang();
  void turnTowardLedge();
  void snapOntoLedge();
  void moveHanging();       // hanging move of the jump feature
  float shimmyDirection();
  void systemCombo();       // combo step of the combat feature

  void out_vehicle();
  SceneObject* carRoot() const;

  void registerWithHub();
  void registerProbes();
  void removeProbes();
  void registerLedgeProbes();
  void removeLedgeProbes();
  SceneObject* nearestLedge(float* distance) const;
  bool ledgeReport(nlohmann::json& into) const;  // in place; false: no ledge
  std::string placeAtLedge(const nlohmann::json& args);

  float backlife_ = 0.0f;
  float backprotection_ = 0.0f;
  Vec3 Input_Axis_;
  float inputRot_ = 0.0f;
  float inputRot2_ = 0.0f;
  Ref<InputManager> input_;
  float timeJump_ = 0.0f;
  bool air_ = false;
  float HorAxisHold_ = 0.0f;
  float forceJump_ = 0.0f;
  float force_ = 0.0f;
  bool drivingAnimation_ = false;
  Ref<ShakeSource> Impulse_;
  Ref<SceneObject> Camera_;
  Ref<SceneObject> chair_, door_, vehicle_;
  bool atvJump_ = false;
  float groundedSinceJump_ = 0.0f;  // s on the ground since the jump started, until the take-off
  float time_air_ = 0.0f;
  int aleDamage_ = 0;  // 2: "Damage1" plays next; anything else: "Damage2"
  std::vector<Ref<SceneObject>> ledges_;  // every ledge of the scene, found at the start

  int attacks_ = 0;  // blows landed so far
  Ref<SceneObject> opponent_;
  float fightLeft_ = 0.0f;  // s the fight goes on without another blow

  std::vector<Ref<CollisionShape>> ragdollShapes_;  // the bones' colliders, found at start
};
