#include "player/PlayerJumpHold.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/DebugArgs.h"
#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/anim/AnimController.h"
#include "core/camera/OrbitCamera.h"
#include "core/math/Mathf.h"
#include "core/math/Nearest.h"
#include "core/math/Quat.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/QueryFilter.h"
#include "core/physics/RayHit.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "player/InputManager.h"
#include "player/Player.h"

namespace {

constexpr float TakeOffWait = 0.5f;  // s on the ground after a jump starts by which its impulse has come
constexpr double MaxLedgeDistance = 1000.0;  // m out from a ledge that placePlayerAtLedge stands the player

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

// A request made in the air is dropped; one made on the ground waits until the player is
// free to jump.
void PlayerJumpHold::Jump_Ok() {
  if (Player::CC && Player::CC->isGrounded()) atvJump_ = true;
}

void PlayerJumpHold::SystemJump() {
  checkJumpRequest();
  verticalBookkeeping();
}

void PlayerJumpHold::checkJumpRequest() {
  endTakeOffThatNeverCame();
  if (atvJump_ && Player::CC->isGrounded() && player_.delay <= 0.0f) {
    _Jump();
    atvJump_ = false;
  } else {
    player_.ani->setBool("jump", false);
  }
}

// The body leaves the ground only when the jump state's hook gives the impulse; until
// then the grounded move keeps the run's speed in forceJump for the flight.
// The jump's one-frame pulse is lost when it meets an animation blend, and then no hook
// ever lifts the body: the jump ends on the ground instead of staying under way for good.
void PlayerJumpHold::endTakeOffThatNeverCame() {
  if (!air_ || !Player::CC->isGrounded()) return;
  groundedSinceJump_ += Time::deltaTime();
  if (groundedSinceJump_ > TakeOffWait) air_ = false;
}

void PlayerJumpHold::_Jump() {
  groundedSinceJump_ = 0.0f;
  air_ = true;
  player_.jump = true;
  timeJump_ = -0.6f;
  player_.ani->setBool("jump", true);
  if (Player::CC->velocity().magnitude() > 1.0f) player_.ani->play("StartJump_Speed");
}

void PlayerJumpHold::verticalBookkeeping() {
  const float dt = Time::deltaTime();
  AnimController& ani = *player_.ani;
  float& gravity = Player::gravity;
  if (!Player::CC->isGrounded() && !Player::Hold) {
    if (gravity > -20.0f) gravity -= 7.0f * dt;
    time_air_ += dt;
    if (time_air_ > 0.1f) ani.setBool("stuck", false);
    timeJump_ += dt;
    ani.setBool("DamageJump", timeJump_ > 0.7f);
    air_ = false;
    return;
  }
  if (time_air_ > 1.5f) player_.life -= 5.0f * time_air_;
  time_air_ = 0.0f;
  // Settles the vertical speed near -2 so the mover stays pressed to the ground.
  if (gravity <= -2.0f)
    gravity += 10.0f * dt;
  else
    gravity -= 10.0f * dt;
  ani.setBool("stuck", true);
  if (!air_) {
    timeJump_ = 0.0f;
    player_.jump = false;
  }
}

void PlayerJumpHold::_Hold(SceneObject& fixe) {
  fixeToHold = &fixe;
  Player::Hold = true;
}

// Only a jump that has been airborne a moment catches a ledge: a walk or a plain fall
// slides past it, and a ledge just let go of stays out of reach for a second.
void PlayerJumpHold::catchLedge(CollisionShape& other) {
  SceneObject& volume = other.object();
  if (volume.tag() != "FixeHold" || player_.MoveUp || player_.ani->getBool("stuck") || !player_.jump ||
      timeHoldOff != 0.0f)
    return;
  _Hold(volume);
}

void PlayerJumpHold::FunctionHold() {
  if (timeHoldOff > 0.0f)
    timeHoldOff -= Time::deltaTime();
  else
    timeHoldOff = 0.0f;
  if (fixeToHold) updateShimmyLimits();
  if (Player::Hold) {
    hang();
  } else {
    fixeToHold = nullptr;
    atvHold = false;
    timeHold = 0.0f;
    player_.left = player_.right = player_.up = true;
  }
  if (player_.input_->Vertical() < -0.5f) Player::Hold = false;  // pulling the stick down lets go
}

// No shimmy closer than 1 m to either end of the ledge.
void PlayerJumpHold::updateShimmyLimits() {
  const SceneObject& ledge = *fixeToHold;
  const Vec3 half = ledge.right() * (ledge.lossyScale().x * 0.5f);
  const Vec3 at = player_.object().position();
  player_.left = Vec3::distance(at, ledge.position() - half) >= 1.0f;
  player_.right = Vec3::distance(at, ledge.position() + half) >= 1.0f;
}

void PlayerJumpHold::hang() {
  timeHoldOff = 1.0f;
  turnTowardLedge();
  if (!atvHold) {
    player_.ani->play("StartHold");
    snapOntoLedge();
    atvHold = true;
  }
  timeHold += Time::deltaTime();
  if (player_.input_->Vertical() > 0.8f && timeHold > 1.5f && player_.up) player_.MoveUp = true;
}

// Euler yaws in 0..360 are compared as they are: a turn across north goes the long way.
void PlayerJumpHold::turnTowardLedge() {
  if (!fixeToHold) return;
  SceneObject& body = player_.object();
  const float yaw = body.eulerAngles().y;
  const float target = fixeToHold->eulerAngles().y;
  body.setRotation(Quat::euler(0.0f, yaw + (target - yaw) * 0.7f, 0.0f));
}

// The hands go to the ledge: the body keeps its place along it, at the hanging depth.
void PlayerJumpHold::snapOntoLedge() {
  if (!fixeToHold) return;
  SceneObject& body = player_.object();
  Vec3 local = fixeToHold->inverseTransformPoint(body.position());
  local.y = -0.7f;
  local.z = 0.0f;
  body.setPosition(fixeToHold->transformPoint(local));
}

void PlayerJumpHold::moveHanging() {
  player_.locomotion.loseFlightSpeed(Time::deltaTime());
  const float direction = shimmyDirection();
  if (direction != 0.0f) Player::CC->move(player_.object().right() * (0.5f * direction * Time::deltaTime()));
  HorAxisHold_ = Mathf::lerp(HorAxisHold_, direction, 0.1f);
}

// -1 left, +1 right, 0 still: only after 1.5 s of hanging, never while climbing.
float PlayerJumpHold::shimmyDirection() {
  if (timeHold <= 1.5f || player_.MoveUp) return 0.0f;
  const float h = player_.input_->Horizontal();
  if (h < -0.2f && player_.left) return -1.0f;
  if (h > 0.2f && player_.right) return 1.0f;
  return 0.0f;
}

void PlayerJumpHold::findLedges() {
  for (SceneObject* ledge : player_.scene().findAllWithTag("FixeHold")) ledges_.emplace_back(ledge);
}

// A scene torn down for the next one skips onDestroy, so every probe and command holds
// the player by a handle and reads null (or refuses) once it has gone.
void PlayerJumpHold::registerProbes() {
  const Ref<Player> self(&player_);
  auto probe = [self](auto read) {
    return [self, read]() -> nlohmann::json { return self ? read(*self) : nlohmann::json(nullptr); };
  };
  ReportProbes::add(player_, "player.jump", probe([](Player& p) { return nlohmann::json(p.jump); }));
  ReportProbes::add(player_, "player.hanging", probe([](Player&) { return nlohmann::json(Player::Hold); }));
  ReportProbes::add(player_, "player.climbing", probe([](Player& p) { return nlohmann::json(p.MoveUp); }));
  // Read every frame by the autopilot on foot: written in place.
  ReportProbes::addInPlace(player_, "player.ledge",
                           [self](nlohmann::json& into) { return self && self->jumpHold.ledgeReport(into); });
  DebugCommands::add(player_, "placePlayerAtLedge", [self](const nlohmann::json& args) -> std::string {
    return self ? self->jumpHold.placeAtLedge(args) : "placePlayerAtLedge: there is no player in this scene";
  });
}

void PlayerJumpHold::removeProbes() {
  for (const char* field : {"player.jump", "player.hanging", "player.climbing", "player.ledge"})
    ReportProbes::remove(player_, field);
  DebugCommands::remove(player_, "placePlayerAtLedge");
}

SceneObject* PlayerJumpHold::nearestLedge(float* distance) const {
  Nearest<SceneObject> nearest;
  for (const Ref<SceneObject>& ledge : ledges_)
    if (ledge) nearest.offer(ledge.get(), flatDistanceToLedge(*ledge, player_.object().position()));
  if (distance) *distance = nearest.distance;
  return nearest.best;
}

// The nearest ledge by name, how far its line is, how high it is above the feet, and
// where its middle lies for the stick (right and ahead of the camera's heading).
bool PlayerJumpHold::ledgeReport(nlohmann::json& into) const {
  float distance = 0.0f;
  SceneObject* ledge = nearestLedge(&distance);
  if (!ledge) return false;
  const Vec3 at = player_.object().position();
  ReportProbes::putText(into, "name", ledge->name);
  ReportProbes::put(into, "distance", distance);
  ReportProbes::put(into, "height", ledge->position().y - at.y);
  if (const SceneObject* view = player_.ForwardCam.get()) {
    Vec3 to = ledge->position() - at;
    to.y = 0.0f;
    ReportProbes::put(into, "right", Vec3::dot(to, view->right()));
    ReportProbes::put(into, "ahead", Vec3::dot(to, view->forward()));
  } else {
    into.erase("right");
    into.erase("ahead");
  }
  return true;
}

// Stands the player on the ground `distance` metres out from the ledge's middle, facing
// it, with the on-foot views turned the same way so the stick runs straight at it.
std::string PlayerJumpHold::placeAtLedge(const nlohmann::json& args) {
  DebugArgs a("placePlayerAtLedge", args, {"distance", "name"});
  const float distance = a.number("distance", 0, MaxLedgeDistance);
  const std::string name = a.text("name", "");
  if (!a.ok()) return a.error();
  SceneObject* ledge = nullptr;
  if (!name.empty()) {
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
  Vec3 at = ledge->position() - facing * distance;
  RayHit ground;
  QueryFilter filter;
  filter.ignore = &player_.object();
  if (Physics::raycast(at + Vec3{0, 1.0f, 0}, Vec3{0, -1, 0}, ground, 20.0f, filter)) at.y = ground.point.y + 0.02f;
  Player::Hold = false;
  player_.MoveUp = false;
  player_.jump = false;
  atvJump_ = false;
  timeHoldOff = 0.0f;
  time_air_ = 0.0f;
  Player::gravity = -2.0f;
  const float yaw = ledge->eulerAngles().y;
  player_.object().setPositionAndRotation(at, Quat::euler(0.0f, yaw, 0.0f));
  InputManager& input = *player_.input_;
  for (const Ref<OrbitCamera>& rig : {input.camKey1, input.camKey2, input.camKey3})
    if (rig) rig->xAxis.value = yaw;
  return "";
}
