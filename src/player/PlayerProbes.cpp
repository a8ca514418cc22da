// The player's run-report probes and set-up commands.
#include "player/Player.h"

#include <cmath>
#include <string>

#include "contracts/CarDoor.h"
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

constexpr double MaxLedgeDistance = 1000.0;  // m out from a ledge that placePlayerAtLedge stands the player

}  // namespace

// A scene torn down for the next one skips onDestroy, so every probe and command holds
// the player by a handle and reads null (or refuses) once it has gone.
void Player::registerProbes() {
  const Ref<Player> self(this);
  auto probe = [self](auto read) {
    return [self, read]() -> nlohmann::json { return self ? read(*self) : nlohmann::json(nullptr); };
  };
  // Read every frame by the autopilot: written in place.
  ReportProbes::addInPlace(*this, "player.position", [self](nlohmann::json& into) {
    if (!self) return false;
    ReportProbes::putVec3(into, self->object().position());
    return true;
  });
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
  ReportProbes::addInPlace(*this, "player.door",
                           [self](nlohmann::json& into) { return self && self->nearestDoorFromCamera(into); });
  DebugCommands::add(*this, "placePlayer", [self](const nlohmann::json& args) -> std::string {
    return self ? self->place(args) : "placePlayer: there is no player in this scene";
  });
  DebugCommands::add(*this, "placePlayerAtDoor", [self](const nlohmann::json& args) -> std::string {
    if (DebugArgs a("placePlayerAtDoor", args, {}); !a.ok()) return a.error();
    return self ? self->placeAtNearestDoor() : "placePlayerAtDoor: there is no player in this scene";
  });
  DebugCommands::add(*this, "damagePlayer", [self](const nlohmann::json& args) -> std::string {
    if (!self) return "damagePlayer: there is no player in this scene";
    DebugArgs a("damagePlayer", args, {"amount"});
    const float amount = a.number("amount", 0, DebugArgs::maxMagnitude);
    if (a.ok() && amount <= 0) a.refuse("\"amount\" must be above 0");
    if (!a.ok()) return a.error();
    self->Damage(self->object(), amount);
    return "";
  });
  registerLedgeProbes();
}

std::string Player::place(const nlohmann::json& args) {
  Vec3 at;
  DebugArgs a("placePlayer", args, {"position", "near"});
  if (a.has("position") == a.has("near")) a.refuse("give \"position\" [x, y, z] or \"near\", an object's name");
  if (a.has("position")) at = a.point("position");
  const std::string name = a.has("near") ? a.text("near") : std::string();
  if (!a.ok()) return a.error();
  if (!name.empty()) {
    SceneObject* target = scene().findByName(name);
    if (!target) return "placePlayer: no object named \"" + name + "\" in the scene";
    at = target->position() + target->right() * 2.0f;
  }
  object().setPosition(at);
  time_air_ = 0.0f;  // a teleport is not a fall
  return "";
}

SceneObject* Player::nearestDoor() const {
  Nearest<SceneObject> nearest;
  scene().forEachOfType<CarDoor>([&](CarDoor& d) {
    SceneObject* door = d.doorPoint();
    if (!door || d.drivesItself()) return;  // traffic drives on: only cars that stand count
    nearest.offer(door, Vec3::distance(door->position(), object().position()));
  });
  return nearest.best;
}

bool Player::nearestDoorFromCamera(nlohmann::json& into) const {
  SceneObject* door = nearestDoor();
  if (!door || !ForwardCam) return false;
  Vec3 to = door->position() - object().position();
  to.y = 0.0f;
  ReportProbes::put(into, "distance", to.magnitude());
  ReportProbes::put(into, "right", Vec3::dot(to, ForwardCam->right()));
  ReportProbes::put(into, "ahead", Vec3::dot(to, ForwardCam->forward()));
  return true;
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
  ReportProbes::addInPlace(*this, "player.ledge", [self](nlohmann::json& into) { return self && self->ledgeReport(into); });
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
bool Player::ledgeReport(nlohmann::json& into) const {
  float distance = 0.0f;
  SceneObject* ledge = nearestLedge(&distance);
  if (!ledge) return false;
  ReportProbes::putText(into, "name", ledge->name);
  ReportProbes::put(into, "distance", distance);
  ReportProbes::put(into, "height", ledge->position().y - object().position().y);
  if (ForwardCam) {
    Vec3 to = ledge->position() - object().position();
    to.y = 0.0f;
    ReportProbes::put(into, "right", Vec3::dot(to, ForwardCam->right()));
    ReportProbes::put(into, "ahead", Vec3::dot(to, ForwardCam->forward()));
  } else {
    into.erase("right");
    into.erase("ahead");
  }
  return true;
}

// Stands the player on the ground `distance` metres out from the ledge's middle, facing
// it, with the on-foot views turned the same way so the stick runs straight at it.
std::string Player::placeAtLedge(const nlohmann::json& args) {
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
