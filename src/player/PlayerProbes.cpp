// The player's run-report probes and set-up commands.
#include "player/Player.h"

#include <string>

#include "contracts/CarDoor.h"
#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/math/Nearest.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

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
  ReportProbes::add(*this, "player.attacks", probe([](Player& p) { return nlohmann::json(p.combat.attacks()); }));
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
  jumpHold.registerProbes();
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
  jumpHold.landed();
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
  jumpHold.landed();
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
  jumpHold.removeProbes();
}
