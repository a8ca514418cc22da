#include "player/PlayerLocomotion.h"

#include "core/anim/AnimController.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "player/InputManager.h"
#include "player/Player.h"

namespace {

constexpr float RestRadius = 3.21f;  // mover radius in the body's own units, once hooks let go

// Keeps the yaw of a rotation, dropping pitch and roll.
Quat yawOnly(const Quat& q) { return Quat::euler(0.0f, q.eulerAngles().y, 0.0f); }

}  // namespace

void PlayerLocomotion::followCameraYaw() {
  player_.ForwardCam->setRotation(yawOnly(player_.Camera_->rotation()));
  player_.object().setRotation(yawOnly(player_.object().rotation()));
}

void PlayerLocomotion::decayKnockBack() {
  if (force_ > 0.0f)
    force_ -= 5.0f * force_ * Time::deltaTime();
  else
    force_ = 0.0f;
}

void PlayerLocomotion::sampleInput() {
  if (player_.delay > 0.0f) {
    Input_Axis_ = Vec3::zero();
    player_.delay -= Time::deltaTime();
  } else if (Player::CC->isGrounded()) {
    Input_Axis_.x = player_.input_->Horizontal();
    Input_Axis_.z = player_.input_->Vertical();
  }
}

// Swings toward the stick direction, faster the further the stick is pushed: the sum is
// deliberately not normalised.
void PlayerLocomotion::turnTowardStick() {
  InputManager& input = *player_.input_;
  if (!input.pressAnalogic || Player::Hold || !Player::CC->isGrounded() || player_.delay_giro > 0.0f) return;
  SceneObject& body = player_.object();
  const Vec3 stick = player_.Camera_->right() * input.Horizontal() + player_.ForwardCam->forward() * input.Vertical();
  const Vec3 facing = body.forward() + stick * (Time::deltaTime() * 25.0f);
  if (facing.sqrMagnitude() > Mathf::Epsilon) body.setRotation(Quat::lookRotation(facing, body.up()));
}

void PlayerLocomotion::smoothLean() {
  InputManager& input = *player_.input_;
  const float target = input.Vertical() > -0.7f ? Input_Axis_.x : 0.0f;
  inputRot_ = Mathf::lerp(inputRot_, target, 0.01f);
  const float drag = input.Analogic_H();
  if (drag > 10.0f)
    inputRot2_ += 2.0f * Time::deltaTime();
  else if (drag < -10.0f)
    inputRot2_ -= 2.0f * Time::deltaTime();
  else
    inputRot2_ = Mathf::lerp(inputRot2_, 0.0f, 0.5f);
}

void PlayerLocomotion::moveGrounded() {
  const float dt = Time::deltaTime();
  InputManager& input = *player_.input_;
  const SceneObject& body = player_.object();
  const float speed = player_.speed;
  // Three sprint samples, in this order: each call moves the smoothed value on.
  const float a1 = input.Acceleration();
  const float a2 = input.Acceleration();
  const Vec3 sideways = player_.ForwardCam->right() * (Input_Axis_.x * (speed + 2.5f * a1) * dt);
  const Vec3 fall = body.up() * (Player::gravity * dt);
  const Vec3 ahead = player_.ForwardCam->forward() * (Input_Axis_.z * (speed + 2.5f * a2) * dt);
  const Vec3 knock = body.forward() * (-force_ * dt);
  Player::CC->move(sideways + fall + ahead + knock);
  player_.combat.keepApartFromOpponent();
  const float a3 = input.Acceleration();
  forceJump_ = input.mag * (speed + 2.5f * a3);
}

void PlayerLocomotion::moveAirborne() {
  const float dt = Time::deltaTime();
  loseFlightSpeed(dt);
  const SceneObject& body = player_.object();
  Player::CC->move(body.forward() * (forceJump_ * dt) + body.up() * (Player::gravity * dt));
}

void PlayerLocomotion::loseFlightSpeed(float dt) {
  if (forceJump_ > 0.0f) forceJump_ -= dt;
}

void PlayerLocomotion::becomeRagdoll() {
  Player::CC->setEnabled(false);
  player_.ani->setEnabled(false);
  for (const Ref<RigidBody>& body : player_.rigiddoll)
    if (body && body->isKinematic) {
      body->isKinematic = false;
      handOverMomentum(*body);
    }
}

// The falling body keeps the walk and the knock-back it had, and the chest tips backward
// a little so a body that dies standing still does not stay balanced on its feet.
void PlayerLocomotion::handOverMomentum(RigidBody& body) {
  const SceneObject& self = player_.object();
  body.velocity = Player::CC->velocity() - self.forward() * force_;
  if (player_.rigiddoll.size() > 1 && &body == player_.rigiddoll[1].get()) body.angularVelocity = self.right() * -1.5f;
}

// Hooks widen the capsule for a while; it shrinks back at 5 units per second.
void PlayerLocomotion::relaxRadius() {
  CharacterMover& mover = *Player::CC;
  if (mover.radius > RestRadius)
    mover.radius -= 5.0f * Time::deltaTime();
  else
    mover.radius = RestRadius;
}
