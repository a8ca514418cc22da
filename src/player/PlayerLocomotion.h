#pragma once
#include "core/math/Vec3.h"

class Player;
class RigidBody;

// The player on foot: the stick sampled on the ground, turning toward it, the lean, the
// grounded and airborne moves, the knock-back, the ragdoll at death, and the capsule
// that shrinks back after a hook widened it.
class PlayerLocomotion {
 public:
  explicit PlayerLocomotion(Player& player) : player_(player) {}

  void followCameraYaw();
  void decayKnockBack();
  void sampleInput();
  void turnTowardStick();
  void smoothLean();
  void moveGrounded();
  void moveAirborne();
  void becomeRagdoll();
  void relaxRadius();

  void knockBack(float speed) { force_ = speed; }
  // Hanging, the forward speed of the flight wears off as it does in the air.
  void loseFlightSpeed(float dt);

  // Read-outs for tests, tools and the animation.
  float knockBack() const { return force_; }
  float inputRotValue() const { return inputRot_; }
  float inputRot2Value() const { return inputRot2_; }
  float forwardSpeedInAir() const { return forceJump_; }
  Vec3 inputAxis() const { return Input_Axis_; }

 private:
  void handOverMomentum(RigidBody& body);

  Player& player_;
  Vec3 Input_Axis_;
  float inputRot_ = 0.0f;
  float inputRot2_ = 0.0f;
  float forceJump_ = 0.0f;
  float force_ = 0.0f;
};
