#include "player/Player.h"

#include <cmath>
#include <string>

#include "contracts/CarDoor.h"
#include "contracts/DoorWay.h"
#include "contracts/DriverSeat.h"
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
constexpr float TakeOffWait = 0.5f;  // s on the ground after a jump starts by which its impulse has come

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
  registerProbes();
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
  force_ = 5.0f;
  faceToward(Enemy.position());
}

void Player::faceToward(const Vec3& point) {
  Vec3 flat = point - object().position();
  flat.y = 0.0f;
  if (flat.sqrMagnitude() > Mathf::Epsilon) object().setRotation(Quat::lookRotation(flat));
}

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

// A tap counts while the click window is open; from the second attack on, each attack
// takes one tap until its state is left.
void Player::OK_attack() {
  if (podeDARclick && atvCombo) {
    clicks += 1;
    if (combo > 1) atvCombo = false;
    podeDARclick = false;
  }
  if (clicks == 1) combo = 1;
  AtvAttack = true;
  timeCombo = 0.0f;
}

void Player::systemCombo() {
  const float dt = Time::deltaTime();
  float stance = 0.0f;
  if (AtvAttack) {
    if (!podeDARclick) {
      timeBlockClick += dt;
      if (timeBlockClick > 1.3f) {  // the animation never reopened the window: give up the chain
        combo = 0;
        clicks = 0;
        podeDARclick = true;
        atvCombo = true;
        timeBlockClick = 0.0f;
      }
    }
    timeCombo += dt;
    if (timeCombo > 4.0f) {
      AtvAttack = false;
      timeCombo = 0.0f;
    }
    stance = 1.0f;
  }
  smothAttack = Mathf::lerp(smothAttack, stance, 0.2f);
  if (Input::getKeyDown("e")) OK_attack();
}

void Player::autorizarClick() { podeDARclick = true; }

void Player::verificarCOMBO() {
  atvCombo = false;
  const AnimStateInfo playing = ani->getCurrentState(0);
  auto endChain = [this] {
    podeDARclick = true;
    clicks = 0;
    combo = 0;
  };
  auto goOn = [this](int next) {
    combo = next;
    podeDARclick = true;
  };
  for (int n = 1; n <= 3; ++n) {
    if (!playing.is("Attack" + std::to_string(n))) continue;
    if (clicks == n)
      endChain();
    else if (clicks > n)
      goOn(n + 1);
    return;
  }
  if (playing.is("Attack4")) endChain();
}

void Player::ActivateDamage(int value) {
  Ref<SceneObject>* volume = value == 1   ? &objectDamageRightHand
                             : value == 2 ? &objectDamageRightFoot
                             : value == 3 ? &objectDamageLefttHand
                                          : nullptr;
  if (volume && *volume) (*volume)->setActive(true);
}

void Player::DisableDamage() {
  for (Ref<SceneObject>* volume : {&objectDamageRightHand, &objectDamageLefttHand, &objectDamageRightFoot})
    if (*volume) (*volume)->setActive(false);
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

// A scene torn down for the next one skips onDestroy, so every probe and command holds
// the player by a handle and reads null (or refuses) once it has gone.
void Player::registerProbes() {
  const Ref<Player> self(this);
  auto probe = [self](auto read) {
    return [self, read]() -> nlohmann::json { return self ? read(*self) : nlohmann::json(nullptr); };
  };
  ReportProbes::add(*this, "player.position", probe([](Player& p) { return ReportProbes::vec3(p.object().position()); }));
  ReportProbes::add(*this, "player.life", probe([](Player& p) { return nlohmann::json(p.life); }));
  ReportProbes::add(*this, "player.attacks", probe([](Player& p) { return nlohmann::json(p.attacks()); }));
  ReportProbes::add(*this, "player.protection", probe([](Player& p) { return nlohmann::json(p.protection); }));
  ReportProbes::add(*this, "player.driving", probe([](Player& p) { return nlohmann::json(p.driving); }));
  ReportProbes::add(*this, "player.car", probe([](Player& p) {
    SceneObject* root = p.carRoot();
    return root && p.driving ? nlohmann::json(root->name) : nlohmann::json(nullptr);
  }));
  // The nearest car door as the stick would have to point to reach it (right and ahead
  // of the camera's heading, metres), for the autopilot and tools.
  ReportProbes::add(*this, "player.door", probe([](Player& p) { return p.nearestDoorFromCamera(); }));
  DebugCommands::add(*this, "placePlayer", [self](const nlohmann::json& args) -> std::string {
    return self ? self->place(args) : "placePlayer: there is no player in this scene";
  });
  DebugCommands::add(*this, "placePlayerAtDoor", [self](const nlohmann::json&) -> std::string {
    return self ? self->placeAtNearestDoor() : "placePlayerAtDoor: there is no player in this scene";
  });
  DebugCommands::add(*this, "damagePlayer", [self](const nlohmann::json& args) -> std::string {
    if (!self) return "damagePlayer: there is no player in this scene";
    if (!args.contains("amount") || !args["amount"].is_number()) return "damagePlayer needs \"amount\", a number";
    self->Damage(self->object(), args["amount"].get<float>());
    return "";
  });
  registerLedgeProbes();
}

std::string Player::place(const nlohmann::json& args) {
  Vec3 at;
  if (args.contains("position")) {
    const auto& p = args["position"];
    if (!p.is_array() || p.size() != 3) return "placePlayer: \"position\" must be [x, y, z]";
    at = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  } else if (args.contains("near") && args["near"].is_string()) {
    const std::string name = args["near"].get<std::string>();
    SceneObject* target = scene().findByName(name);
    if (!target) return "placePlayer: no object named \"" + name + "\" in the scene";
    at = target->position() + target->right() * 2.0f;
  } else {
    return "placePlayer needs \"position\" [x, y, z] or \"near\", an object's name";
  }
  object().setPosition(at);
  time_air_ = 0.0f;  // a teleport is not a fall
  return "";
}

SceneObject* Player::nearestDoor() const {
  Nearest<SceneObject> nearest;
  for (CarDoor* d : scene().findObjectsOfType<CarDoor>()) {
    SceneObject* door = d->doorPoint();
    if (!door) continue;
    if (d->drivesItself()) continue;  // traffic drives on: only cars that stand count
    nearest.offer(door, Vec3::distance(door->position(), object().position()));
  }
  return nearest.best;
}

nlohmann::json Player::nearestDoorFromCamera() const {
  SceneObject* door = nearestDoor();
  if (!door || !ForwardCam) return nullptr;
  Vec3 to = door->position() - object().position();
  to.y = 0.0f;
  return {{"distance", to.magnitude()},
          {"right", Vec3::dot(to, ForwardCam->right())},
          {"ahead", Vec3::dot(to, ForwardCam->forward())}};
}

std::string Player::placeAtNearestDoor() {
  SceneObject* best = nearestDoor();
  if (!best) return "placePlayerAtDoor: no car with a door in this scene";
  object().setPositionAndRotation(best->position(), best->rotation());
  time_air_ = 0.0f;
  return "";
}

// The probes and commands belong to the player's scene, so a reloaded scene's player
// keeps its own when the old one goes.
void Player::removeProbes() {
  for (const char* field :
       {"player.position", "player.life", "player.attacks", "player.protection", "player.driving", "player.car", "player.door"})
    ReportProbes::remove(*this, field);
  DebugCommands::remove(*this, "placePlayer");
  DebugCommands::remove(*this, "damagePlayer");
  DebugCommands::remove(*this, "placePlayerAtDoor");
  removeLedgeProbes();
}

void Player::registerLedgeProbes() {
  const Ref<Player> self(this);
  auto probe = [self](auto read) {
    return [self, read]() -> nlohmann::json { return self ? read(*self) : nlohmann::json(nullptr); };
  };
  ReportProbes::add(*this, "player.jump", probe([](Player& p) { return nlohmann::json(p.jump); }));
  ReportProbes::add(*this, "player.hanging", probe([](Player&) { return nlohmann::json(Hold); }));
  ReportProbes::add(*this, "player.climbing", probe([](Player& p) { return nlohmann::json(p.MoveUp); }));
  ReportProbes::add(*this, "player.ledge", probe([](Player& p) { return p.ledgeReport(); }));
  DebugCommands::add(*this, "placePlayerAtLedge", [self](const nlohmann::json& args) -> std::string {
    return self ? self->placeAtLedge(args) : "placePlayerAtLedge: there is no player in this scene";
  });
}

void Player::removeLedgeProbes() {
  for (const char* field : {"player.jump", "player.hanging", "player.climbing", "player.ledge"})
    ReportProbes::remove(*this, field);
  DebugCommands::remove(*this, "placePlayerAtLedge");
}

namespace {

// Ground-plane distance from a point to a ledge's line, end to end.
float flatDistanceToLedge(const SceneObject& ledge, const Vec3& at) {
  const Vec3 along = ledge.right();
  const float half = ledge.lossyScale().x * 0.5f;
  Vec3 to = at - ledge.position();
  const float t = Mathf::clamp(Vec3::dot(to, along), -half, half);
  Vec3 off = to - along * t;
  off.y = 0.0f;
  return off.magnitude();
}

}  // namespace

SceneObject* Player::nearestLedge(float* distance) const {
  Nearest<SceneObject> nearest;
  for (const Ref<SceneObject>& ledge : ledges_)
    if (ledge) nearest.offer(ledge.get(), flatDistanceToLedge(*ledge, object().position()));
  if (distance) *distance = nearest.distance;
  return nearest.best;
}

// The nearest ledge by name, how far its line is, how high it is above the feet, and
// where its middle lies for the stick (right and ahead of the camera's heading).
nlohmann::json Player::ledgeReport() const {
  float distance = 0.0f;
  SceneObject* ledge = nearestLedge(&distance);
  if (!ledge) return nullptr;
  nlohmann::json out{{"name", ledge->name},
                     {"distance", distance},
                     {"height", ledge->position().y - object().position().y}};
  if (ForwardCam) {
    Vec3 to = ledge->position() - object().position();
    to.y = 0.0f;
    out["right"] = Vec3::dot(to, ForwardCam->right());
    out["ahead"] = Vec3::dot(to, ForwardCam->forward());
  }
  return out;
}

// Stands the player on the ground `distance` metres out from the ledge's middle, facing
// it, with the on-foot views turned the same way so the stick runs straight at it.
std::string Player::placeAtLedge(const nlohmann::json& args) {
  if (!args.contains("distance") || !args["distance"].is_number() || args["distance"].get<float>() < 0.0f)
    return "placePlayerAtLedge needs \"distance\", metres >= 0 in front of the ledge";
  SceneObject* ledge = nullptr;
  if (args.contains("name")) {
    if (!args["name"].is_string()) return "placePlayerAtLedge: \"name\" must be a ledge's name";
    const std::string name = args["name"].get<std::string>();
    for (const Ref<SceneObject>& l : ledges_)
      if (l && l->name == name) ledge = l.get();
    if (!ledge) return "placePlayerAtLedge: no ledge named \"" + name + "\" in the scene";
  } else {
    ledge = nearestLedge(nullptr);
    if (!ledge) return "placePlayerAtLedge: no ledge in this scene";
  }
  Vec3 facing = ledge->forward();
  facing.y = 0.0f;
  facing = facing.normalized();
  Vec3 at = ledge->position() - facing * args["distance"].get<float>();
  RayHit ground;
  QueryFilter filter;
  filter.ignore = &object();
  if (Physics::raycast(at + Vec3{0, 1.0f, 0}, Vec3{0, -1, 0}, ground, 20.0f, filter)) at.y = ground.point.y + 0.02f;
  Hold = false;
  MoveUp = false;
  jump = false;
  atvJump_ = false;
  timeHoldOff = 0.0f;
  time_air_ = 0.0f;
  gravity = -2.0f;
  const float yaw = ledge->eulerAngles().y;
  object().setPositionAndRotation(at, Quat::euler(0.0f, yaw, 0.0f));
  for (const Ref<OrbitCamera>& rig : {input_->camKey1, input_->camKey2, input_->camKey3})
    if (rig) rig->xAxis.value = yaw;
  return "";
}
