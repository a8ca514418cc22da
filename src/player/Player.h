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
#include "player/PlayerCombat.h"
#include "player/PlayerJumpHold.h"
#include "player/PlayerLocomotion.h"

class AnimController;
class CharacterMover;
class CollisionShape;
class InputManager;
class RigidBody;
class SceneObject;
class ShakeSource;
class UiImage;

// The character the user steers: what its parts share (life and protection with their
// bars, the hit reaction, the mover, the input hub, the car it sits in) and the frame
// that runs them in order. Walking, falling and the ragdoll are `locomotion`, jumps and
// ledges `jumpHold`, the combo and the fights `combat`; each keeps its own state.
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

  PlayerLocomotion locomotion{*this};
  PlayerJumpHold jumpHold{*this};
  PlayerCombat combat{*this};

  void Damage(SceneObject& Enemy, float value);
  HitResult takeHit(SceneObject& attacker, float value, DamageKind kind) override;
  bool defeated() const override { return life <= 0.0f; }
  bool attacking(const SceneObject&) const override { return false; }

  // Called by the jump states' hooks.
  static void _JumpImpulse(float value, bool atv);  // when atv: the vertical speed becomes value
  static void ScaleCollision(float value);          // the mover's radius, in the body's units
  // Buttons, keys and the attack clips' events.
  void Jump_Ok() { jumpHold.Jump_Ok(); }
  void OK_attack() { combat.OK_attack(); }
  void DisableDamage() { combat.DisableDamage(); }
  // A hit volume of this player landed a blow; a blow given or taken starts a fight.
  void countBlow() { combat.countBlow(); }
  void foughtWith(SceneObject& other) { combat.foughtWith(other); }
  SceneObject* fightOpponent() const { return combat.fightOpponent(); }

  void ExitingCar();
  // Seats the player: pinned to `_chair`, the car rig on `_vehicle` with the car's orbits,
  // `type` picks the entering animation.
  void EnteringCar(SceneObject& _chair, SceneObject& _door, SceneObject& _vehicle,
                   const std::array<OrbitSpec, 3>& _camera, float type);

  bool callOperation(std::string_view name) override;

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;
  void onTriggerEnter(CollisionShape& other) override { jumpHold.catchLedge(other); }

  // Read-outs for tests and tools.
  float backLife() const { return backlife_; }
  float backProtection() const { return backprotection_; }
  int nextDamageAnimation() const { return aleDamage_; }
  SceneObject* carView() const { return vehicle_.get(); }  // the view object of the car in use
  bool drivingAnimation() const { return drivingAnimation_; }

 private:
  friend class PlayerLocomotion;
  friend class PlayerJumpHold;
  friend class PlayerCombat;

  void CustonUpdate();
  void updateBars();
  void setCollidersEnabled(bool on);
  void setAnimParameters();
  void rideSeat();
  void faceToward(const Vec3& point);
  void ignoreOwnRagdoll();
  std::string place(const nlohmann::json& args);
  std::string placeAtNearestDoor();
  SceneObject* nearestDoor() const;
  bool nearestDoorFromCamera(nlohmann::json& into) const;  // in place; false: no door

  void out_vehicle();
  SceneObject* carRoot() const;

  void registerWithHub();
  void registerProbes();
  void removeProbes();

  float backlife_ = 0.0f;
  float backprotection_ = 0.0f;
  Ref<InputManager> input_;
  bool drivingAnimation_ = false;
  Ref<ShakeSource> Impulse_;
  Ref<SceneObject> Camera_;
  Ref<SceneObject> chair_, door_, vehicle_;
  int aleDamage_ = 0;  // 2: "Damage1" plays next; anything else: "Damage2"

  std::vector<Ref<CollisionShape>> ragdollShapes_;  // the bones' colliders, found at start
};
