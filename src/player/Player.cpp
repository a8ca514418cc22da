#include "player/Player.h"

#include <cmath>
#include <string>

#include "contracts/CarDoor.h"
#include "contracts/DoorWay.h"
#include "contracts/DriverSeat.h"
#include "core/scene/DrawnPoses.h"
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

constexpr float RestRadius = 3.21f;  // mover radius in the body's own units, once hooks let go

// Keeps the yaw of a rotation, dropping pitch and roll.
Quat yawOnly(const Quat& q) { return Quat::euler(0.0f, q.eulerAngles().y, 0.0f); }

}  // namespace

void Player::onStart() {
  CC = object().get<CharacterMover>();
  if (CC) CC->detectCollisions = false;
  SceneObject* cam = scene().mainCamera();
  Camera_ = cam;
  if (cam) {
    Impulse_ = cam->get<ShakeSource>();
    input_ = cam->get<InputManager>();
  }
  ani = object().get<AnimController>();
  gravity = -10.0f;
  Hold = false;  // a player that died hanging must not leave the next one hanging from nothing
  backlife_ = life;
  backprotection_ = protection;
  left = right = up = podeDARclick = atvCombo = true;
  Time::timeScale = 1.0f;
  ignoreOwnRagdoll();
  for (SceneObject* ledge : scene().findAllWithTag("FixeHold")) ledges_.emplace_back(ledge);
  registerWithHub();
  registerProbes();
}

// In the same frame as the report's player fields, so a debug command that needs the
// player works as soon as a script can see one.
void Player::registerWithHub() {
  if (!input_) return;
  if (!input_->_Player) input_->_Player = &object();
  if (!InputManager::player && input_->_Player.get() == &object()) InputManager::player = this;
}

void Player::onDestroy() { removeProbes(); }

// The mover must not stand on or push against the bones inside it.
void Player::ignoreOwnRagdoll() {
  ragdollShapes_.clear();
  for (const Ref<RigidBody>& body : rigiddoll)
    if (body)
      if (auto* shape = body->object().get<CollisionShape>()) ragdollShapes_.emplace_back(shape);
  if (!CC) return;
  for (const Ref<CollisionShape>& shape : ragdollShapes_) Physics::ignoreCollision(*CC, *shape);
}

void Player::onFrame() {
  if (timeEnterCar > 0.0f) timeEnterCar = std::fmax(0.0f, timeEnterCar - Time::deltaTime());
  if (fightLeft_ > 0.0f) fightLeft_ = std::fmax(0.0f, fightLeft_ - Time::deltaTime());
  ani->setBool("Driving", drivingAnimation_);
  if (!input_->_Player) input_->_Player = &object();
  if (!driving) {
    if (life > 0.0f) setCollidersEnabled(true);
    CustonUpdate();
    return;
  }
  rideSeat();
}

void Player::rideSeat() {
  if (!chair_) return;
  if (Input::getKeyDown("f") && timeEnterCar <= 0.0f) ExitingCar();
  if (!driving) return;  // put on the roof: the seat lets go this frame
  object().setPositionAndRotation(chair_->position(), chair_->rotation());
  DrawnPoses::rideAlong(object(), *chair_);
  setCollidersEnabled(false);
}

void Player::setCollidersEnabled(bool on) {
  if (CC) CC->setEnabled(on);
  for (const Ref<CollisionShape>& shape : ragdollShapes_)
    if (shape) shape->setEnabled(on);
}

void Player::CustonUpdate() {
  followCameraYaw();
  updateBars();
  decayKnockBack();
  sampleInput();
  if (life > 0.0f) {
    turnTowardStick();
    smoothLean();
    if (Hold)
      moveHanging();
    else if (CC->isGrounded())
      moveGrounded();
    else
      moveAirborne();
  } else {
    becomeRagdoll();
  }
  if (delay_giro > 0.0f) delay_giro -= Time::deltaTime();
  ani->setBool("Slow", input_->mag <= 0.5f);
  SystemJump();
  FunctionHold();
  systemCombo();
  setAnimParameters();
  relaxRadius();
  if (Input::getButtonDown("Jump")) Jump_Ok();
}

void Player::followCameraYaw() {
  ForwardCam->setRotation(yawOnly(Camera_->rotation()));
  object().setRotation(yawOnly(object().rotation()));
}

void Player::updateBars() {
  if (lifeImage) lifeImage->fillAmount = life / backlife_;
  if (protectionImage) protectionImage->fillAmount = protection / backprotection_;
}

void Player::decayKnockBack() {
  if (force_ > 0.0f)
    force_ -= 5.0f * force_ * Time::deltaTime();
  else
    force_ = 0.0f;
}

void Player::sampleInput() {
  if (delay > 0.0f) {
    Input_Axis_ = Vec3::zero();
    delay -= Time::deltaTime();
  } else if (CC->isGrounded()) {
    Input_Axis_.x = input_->Horizontal();
    Input_Axis_.z = input_->Vertical();
  }
}

// Swings toward the stick direction, faster the further the stick is pushed: the sum is
// deliberately not normalised.
void Player::turnTowardStick() {
  if (!input_->pressAnalogic || Hold || !CC->isGrounded() || delay_giro > 0.0f) return;
  const Vec3 stick = Camera_->right() * input_->Horizontal() + ForwardCam->forward() * input_->Vertical();
  const Vec3 facing = object().forward() + stick * (Time::deltaTime() * 25.0f);
  if (facing.sqrMagnitude() > Mathf::Epsilon) object().setRotation(Quat::lookRotation(facing, object().up()));
}

void Player::smoothLean() {
  const float target = input_->Vertical() > -0.7f ? Input_Axis_.x : 0.0f;
  inputRot_ = Mathf::lerp(inputRot_, target, 0.01f);
  const float drag = input_->Analogic_H();
  if (drag > 10.0f)
    inputRot2_ += 2.0f * Time::deltaTime();
  else if (drag < -10.0f)
    inputRot2_ -= 2.0f * Time::deltaTime();
  else
    inputRot2_ = Mathf::lerp(inputRot2_, 0.0f, 0.5f);
}

void Player::moveGrounded() {
  const float dt = Time::deltaTime();
  // Three sprint samples, in this order: each call moves the smoothed value on.
  const float a1 = input_->Acceleration();
  const float a2 = input_->Acceleration();
  const Vec3 sideways = ForwardCam->right() * (Input_Axis_.x * (speed + 2.5f * a1) * dt);
  const Vec3 fall = object().up() * (gravity * dt);
  const Vec3 ahead = ForwardCam->forward() * (Input_Axis_.z * (speed + 2.5f * a2) * dt);
  const Vec3 knock = object().forward() * (-force_ * dt);
  CC->move(sideways + fall + ahead + knock);
  keepApartFromOpponent();
  const float a3 = input_->Acceleration();
  forceJump_ = input_->mag * (speed + 2.5f * a3);
}

void Player::moveAirborne() {
  const float dt = Time::deltaTime();
  if (forceJump_ > 0.0f) forceJump_ -= dt;
  CC->move(object().forward() * (forceJump_ * dt) + object().up() * (gravity * dt));
}

void Player::becomeRagdoll() {
  CC->setEnabled(false);
  ani->setEnabled(false);
  for (const Ref<RigidBody>& body : rigiddoll)
    if (body && body->isKinematic) {
      body->isKinematic = false;
      handOverMomentum(*body);
    }
}

// The falling body keeps the walk and the knock-back it had, and the chest tips backward
// a little so a body that dies standing still does not stay balanced on its feet.
void Player::handOverMomentum(RigidBody& body) {
  body.velocity = CC->velocity() - object().forward() * force_;
  if (rigiddoll.size() > 1 && &body == rigiddoll[1].get()) body.angularVelocity = object().right() * -1.5f;
}

void Player::setAnimParameters() {
  ani->setBool("Press", input_->pressAnalogic);
  ani->setBool("Hold", Hold);
  ani->setFloat("inputRot", inputRot_);
  ani->setFloat("inputRot2", inputRot2_);
  ani->setBool("MoveUp", MoveUp);
  ani->setInteger("combo", combo);
  ani->setFloat("AxisHorizontal", HorAxisHold_);
  ani->setFloat("AtvAttack", smothAttack);
  ani->setFloat("Velocity", CC->velocity().magnitude() / speed * 1.5f);
}

// Hooks widen the capsule for a while; it shrinks back at 5 units per second.
void Player::relaxRadius() {
  if (CC->radius > RestRadius)
    CC->radius -= 5.0f * Time::deltaTime();
  else
    CC->radius = RestRadius;
}

void Player::SystemJump() {
  checkJumpRequest();
  verticalBookkeeping();
}

void Player::verticalBookkeeping() {
  const float dt = Time::deltaTime();
  if (!CC->isGrounded() && !Hold) {
    if (gravity > -20.0f) gravity -= 7.0f * dt;
    time_air_ += dt;
    if (time_air_ > 0.1f) ani->setBool("stuck", false);
    timeJump_ += dt;
    ani->setBool("DamageJump", timeJump_ > 0.7f);
    air_ = false;
    return;
  }
  if (time_air_ > 1.5f) life -= 5.0f * time_air_;
  time_air_ = 0.0f;
  // Settles the vertical speed near -2 so the mover stays pressed to the ground.
  if (gravity <= -2.0f)
    gravity += 10.0f * dt;
  else
    gravity -= 10.0f * dt;
  ani->setBool("stuck", true);
  if (!air_) {
    timeJump_ = 0.0f;
    jump = false;
  }
}

void Player::EnteringCar(SceneObject& _chair, SceneObject& _door, SceneObject& _vehicle,
                         const std::array<OrbitSpec, 3>& _camera, float type) {
  ani->setFloat("EnterType", type);
  timeEnterCar = 3.0f;
  chair_ = &_chair;
  door_ = &_door;
  vehicle_ = &_vehicle;
  if (Camera_)
    if (SystemCamera* cams = Camera_->get<SystemCamera>()) cams->IsertCamera(_vehicle, _camera);
  if (SceneObject* root = carRoot())
    if (DriverSeat* seat = root->get<DriverSeat>()) seat->seatDriver(&object());
  drivingAnimation_ = true;
  driving = true;
  ani->play("enteringCar");
}

// The car stops answering at once; the player walks out through the door 1.65 s later,
// or, with the door blocked, is put on the roof straight away.
void Player::ExitingCar() {
  if (timeEnterCar > 0.0f) return;
  bool blocked = false;
  if (vehicle_) {
    if (door_)
      if (DoorWay* way = door_->get<DoorWay>()) blocked = way->blocked();
    if (SceneObject* root = carRoot()) {
      if (CarDoor* carDoor = root->get<CarDoor>()) carDoor->Out_door(!blocked);
      if (DriverSeat* seat = root->get<DriverSeat>()) seat->seatDriver(nullptr);
    }
  }
  drivingAnimation_ = false;
  if (blocked) {
    object().setPosition(vehicle_->position() + vehicle_->up() * 2.0f);
    ani->play("Idle");
    driving = false;
  } else {
    invoke("out_vehicle", 1.65f);
  }
  timeEnterCar = 4.0f;
}

void Player::out_vehicle() {
  if (door_) object().setPositionAndRotation(door_->position(), door_->rotation());
  driving = false;
}

SceneObject* Player::carRoot() const { return vehicle_ ? vehicle_->parent() : nullptr; }

bool Player::callOperation(std::string_view name) {
  if (name == "Jump_Ok") {
    Jump_Ok();
  } else if (name == "OK_attack") {
    OK_attack();
  } else if (name == "autorizarClick") {
    autorizarClick();
  } else if (name == "verificarCOMBO") {
    verificarCOMBO();
  } else if (name == "ActivateDamage") {
    if (const ClipEvent* e = ani ? ani->firingEvent() : nullptr) ActivateDamage(e->intParameter);
  } else if (name == "DisableDamage") {
    DisableDamage();
  } else if (name == "ExitingCar") {
    ExitingCar();
  } else if (name == "out_vehicle") {
    out_vehicle();
  } else {
    return false;
  }
  return true;
}
