// The player's jump and the ledges it catches, hangs from, shimmies along and climbs.
#include "player/Player.h"

#include <cmath>
#include <string>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/anim/AnimController.h"
#include "core/camera/OrbitCamera.h"
#include "core/anim/ClipEvent.h"
#include "core/camera/ShakeSource.h"
#include "core/input/Input.h"
#include "core/math/Mathf.h"
#include "core/math/Nearest.h"
#include "core/math/Quat.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/QueryFilter.h"
#include "core/physics/RayHit.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"
#include "player/InputManager.h"
#include "player/SystemCamera.h"

namespace {

constexpr float TakeOffWait = 0.5f;  // s on the ground after a jump starts by which its impulse has come

}  // namespace

// A request made in the air is dropped; one made on the ground waits until the player is
// free to jump.
void Player::Jump_Ok() {
  if (CC && CC->isGrounded()) atvJump_ = true;
}

void Player::checkJumpRequest() {
  endTakeOffThatNeverCame();
  if (atvJump_ && CC->isGrounded() && delay <= 0.0f) {
    _Jump();
    atvJump_ = false;
  } else {
    ani->setBool("jump", false);
  }
}

// The body leaves the ground only when the jump state's hook gives the impulse; until
// then the grounded move keeps the run's speed in forceJump for the flight.
// The jump's one-frame pulse is lost when it meets an animation blend, and then no hook
// ever lifts the body: the jump ends on the ground instead of staying under way for good.
void Player::endTakeOffThatNeverCame() {
  if (!air_ || !CC->isGrounded()) return;
  groundedSinceJump_ += Time::deltaTime();
  if (groundedSinceJump_ > TakeOffWait) air_ = false;
}

void Player::_Jump() {
  groundedSinceJump_ = 0.0f;
  air_ = true;
  jump = true;
  timeJump_ = -0.6f;
  ani->setBool("jump", true);
  if (CC->velocity().magnitude() > 1.0f) ani->play("StartJump_Speed");
}

void Player::_JumpImpulse(float value, bool atv) {
  if (atv) gravity = value;
}

void Player::ScaleCollision(float value) {
  if (CC) CC->radius = value;
}

void Player::_Hold(SceneObject& fixe) {
  fixeToHold = &fixe;
  Hold = true;
}

// Only a jump that has been airborne a moment catches a ledge: a walk or a plain fall
// slides past it, and a ledge just let go of stays out of reach for a second.
void Player::onTriggerEnter(CollisionShape& other) {
  SceneObject& volume = other.object();
  if (volume.tag() != "FixeHold" || MoveUp || ani->getBool("stuck") || !jump || timeHoldOff != 0.0f) return;
  _Hold(volume);
}

void Player::FunctionHold() {
  if (timeHoldOff > 0.0f)
    timeHoldOff -= Time::deltaTime();
  else
    timeHoldOff = 0.0f;
  if (fixeToHold) updateShimmyLimits();
  if (Hold) {
    hang();
  } else {
    fixeToHold = nullptr;
    atvHold = false;
    timeHold = 0.0f;
    left = right = up = true;
  }
  if (input_->Vertical() < -0.5f) Hold = false;  // pulling the stick down lets go
}

// No shimmy closer than 1 m to either end of the ledge.
void Player::updateShimmyLimits() {
  const SceneObject& ledge = *fixeToHold;
  const Vec3 half = ledge.right() * (ledge.lossyScale().x * 0.5f);
  const Vec3 at = object().position();
  left = Vec3::distance(at, ledge.position() - half) >= 1.0f;
  right = Vec3::distance(at, ledge.position() + half) >= 1.0f;
}

void Player::hang() {
  timeHoldOff = 1.0f;
  turnTowardLedge();
  if (!atvHold) {
    ani->play("StartHold");
    snapOntoLedge();
    atvHold = true;
  }
  timeHold += Time::deltaTime();
  if (input_->Vertical() > 0.8f && timeHold > 1.5f && up) MoveUp = true;
}

// Euler yaws in 0..360 are compared as they are: a turn across north goes the long way.
void Player::turnTowardLedge() {
  if (!fixeToHold) return;
  const float yaw = object().eulerAngles().y;
  const float target = fixeToHold->eulerAngles().y;
  object().setRotation(Quat::euler(0.0f, yaw + (target - yaw) * 0.7f, 0.0f));
}

// The hands go to the ledge: the body keeps its place along it, at the hanging depth.
void Player::snapOntoLedge() {
  if (!fixeToHold) return;
  Vec3 local = fixeToHold->inverseTransformPoint(object().position());
  local.y = -0.7f;
  local.z = 0.0f;
  object().setPosition(fixeToHold->transformPoint(local));
}

void Player::moveHanging() {
  if (forceJump_ > 0.0f) forceJump_ -= Time::deltaTime();
  const float direction = shimmyDirection();
  if (direction != 0.0f) CC->move(object().right() * (0.5f * direction * Time::deltaTime()));
  HorAxisHold_ = Mathf::lerp(HorAxisHold_, direction, 0.1f);
}

// -1 left, +1 right, 0 still: only after 1.5 s of hanging, never while climbing.
float Player::shimmyDirection() {
  if (timeHold <= 1.5f || MoveUp) return 0.0f;
  const float h = input_->Horizontal();
  if (h < -0.2f && left) return -1.0f;
  if (h > 0.2f && right) return 1.0f;
  return 0.0f;
}
