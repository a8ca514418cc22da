#include "player/Player.h"

#include <cmath>
#include <string>

#include "contracts/CarDoor.h"
#include "contracts/DoorWay.h"
#include "contracts/DriverSeat.h"
#include "core/scene/DrawnPoses.h"
#include "core/anim/AnimController.h"
#include "core/anim/ClipEvent.h"
#include "core/camera/ShakeSource.h"
#include "core/input/Input.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"
#include "player/InputManager.h"
#include "player/SystemCamera.h"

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
  left = right = up = combat.podeDARclick = combat.atvCombo = true;
  Time::timeScale = 1.0f;
  ignoreOwnRagdoll();
  jumpHold.findLedges();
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
  combat.countDown(Time::deltaTime());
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

// The on-foot frame: each part's steps in their order.
void Player::CustonUpdate() {
  locomotion.followCameraYaw();
  updateBars();
  locomotion.decayKnockBack();
  locomotion.sampleInput();
  if (life > 0.0f) {
    locomotion.turnTowardStick();
    locomotion.smoothLean();
    if (Hold)
      jumpHold.moveHanging();
    else if (CC->isGrounded())
      locomotion.moveGrounded();
    else
      locomotion.moveAirborne();
  } else {
    locomotion.becomeRagdoll();
  }
  if (delay_giro > 0.0f) delay_giro -= Time::deltaTime();
  ani->setBool("Slow", input_->mag <= 0.5f);
  jumpHold.SystemJump();
  jumpHold.FunctionHold();
  combat.systemCombo();
  setAnimParameters();
  locomotion.relaxRadius();
  if (Input::getButtonDown("Jump")) Jump_Ok();
}

void Player::updateBars() {
  if (lifeImage) lifeImage->fillAmount = life / backlife_;
  if (protectionImage) protectionImage->fillAmount = protection / backprotection_;
}

void Player::setAnimParameters() {
  ani->setBool("Press", input_->pressAnalogic);
  ani->setBool("Hold", Hold);
  ani->setFloat("inputRot", locomotion.inputRotValue());
  ani->setFloat("inputRot2", locomotion.inputRot2Value());
  ani->setBool("MoveUp", MoveUp);
  ani->setInteger("combo", combat.combo);
  ani->setFloat("AxisHorizontal", jumpHold.shimmyAxis());
  ani->setFloat("AtvAttack", combat.smothAttack);
  ani->setFloat("Velocity", CC->velocity().magnitude() / speed * 1.5f);
}

// In a seat the player is neither struck nor run over.
HitResult Player::takeHit(SceneObject& attacker, float value, DamageKind) {
  if (driving) return HitResult::Missed;
  Damage(attacker, value);
  return HitResult::Landed;
}

void Player::Damage(SceneObject& Enemy, float value) {
  if (Impulse_) Impulse_->generateImpulse(40.0f);
  // A hit never splits: protection may go below 0 and the rest of that hit is lost.
  if (protection > 0.0f)
    protection -= value;
  else
    life -= value;
  delay = 1.0f;
  delay_giro = 1.0f;
  if (ani) {
    if (aleDamage_ == 2) {
      ani->play("Damage1");
      aleDamage_ = 1;
    } else {
      ani->play("Damage2");
      aleDamage_ = 2;
    }
  } else {
    aleDamage_ = aleDamage_ == 2 ? 1 : 2;
  }
  locomotion.knockBack(5.0f);
  faceToward(Enemy.position());
  if (&Enemy != &object()) combat.foughtWith(Enemy);
}

void Player::faceToward(const Vec3& point) {
  Vec3 flat = point - object().position();
  flat.y = 0.0f;
  if (flat.sqrMagnitude() > Mathf::Epsilon) object().setRotation(Quat::lookRotation(flat));
}

void Player::_JumpImpulse(float value, bool atv) {
  if (atv) gravity = value;
}

void Player::ScaleCollision(float value) {
  if (CC) CC->radius = value;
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
    combat.autorizarClick();
  } else if (name == "verificarCOMBO") {
    combat.verificarCOMBO();
  } else if (name == "ActivateDamage") {
    if (const ClipEvent* e = ani ? ani->firingEvent() : nullptr) combat.ActivateDamage(e->intParameter);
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
