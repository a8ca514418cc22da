/*
 * Holds the enemies in one static list, shared by every census and not tied to a scene, and serves
 * it to report probes and a debug command. enlist and dismiss edit the list, and the code that
 * reads it here skips handles that have gone null. A component publishes the probes in onStart and
 * withdraws them in onDestroy, if it is still their owner. Both the nearest probe and the spawn
 * command need InputManager::player, from which they measure.
 */
#include "pedestrians/EnemyCensus.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/Resources.h"
#include "core/math/Nearest.h"
#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/Enemy.h"
#include "player/InputManager.h"
#include "player/Player.h"

namespace {

const char* emotionName(Enemy::emotion e) {
  switch (e) {
    case Enemy::emotion::walking: return "walking";
    case Enemy::emotion::fear: return "fear";
    case Enemy::emotion::attack: return "attack";
  }
  return "walking";
}

}  // namespace

void EnemyCensus::enlist(Enemy& e) {
  // A second enlist of the same enemy changes nothing, so it is counted once.
  for (const Ref<Enemy>& r : live_)
    if (r.get() == &e) return;
  live_.emplace_back(&e);
}

void EnemyCensus::dismiss(Enemy& e) {
  // Handles that have gone null are swept out in the same pass, so they do not pile up.
  std::erase_if(live_, [&e](const Ref<Enemy>& r) { return !r || r.get() == &e; });
}

Enemy* EnemyCensus::nearestTo(const Vec3& at) {
  Nearest<Enemy> nearest;
  for (const Ref<Enemy>& r : live_)
    if (r) nearest.offer(r.get(), Vec3::distance(r->object().position(), at));
  return nearest.best;
}

// The probes hold the census by a handle: a scene torn down for the next one reads null.
void EnemyCensus::onStart() {
  // The last census to start owns the probes. If a new one starts before the old is destroyed, the
  // old one's onDestroy finds another owner and leaves the names registered.
  probeOwner_ = this;
  const Ref<EnemyCensus> self(this);
  ReportProbes::add("objects.enemies", [self]() -> nlohmann::json {
    if (!self) return nullptr;
    return std::count_if(live_.begin(), live_.end(), [](const Ref<Enemy>& r) { return static_cast<bool>(r); });
  });
  ReportProbes::add("enemy.nearest", [self]() -> nlohmann::json { return self ? self->nearest() : nullptr; });
  DebugCommands::add("spawnEnemy", [self](const nlohmann::json& args) -> std::string {
    return self ? self->spawn(args) : "spawnEnemy: there are no enemies in this scene";
  });
}

void EnemyCensus::onDestroy() {
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  ReportProbes::remove("objects.enemies");
  ReportProbes::remove("enemy.nearest");
  DebugCommands::remove("spawnEnemy");
}

nlohmann::json EnemyCensus::nearest() const {
  if (!InputManager::player) return nullptr;
  const Vec3 from = InputManager::player->object().position();
  Enemy* e = nearestTo(from);
  if (!e) return nullptr;
  // Nothing filters out the dead, so the nearest enemy may be one with no life left.
  return {{"distance", Vec3::distance(e->object().position(), from)},
          {"life", e->life},
          {"emotion", emotionName(e->Myemotion)},
          {"dead", e->life <= 0.0f}};
}

// An enemy from the template, facing the player: `ahead` metres in front of the player
// (5 by default), beside an object named `near`, or at `position`.
std::string EnemyCensus::spawn(const nlohmann::json& args) {
  if (!InputManager::player) return "spawnEnemy: there is no player in this scene";
  const SceneObject& player = InputManager::player->object();
  if (args.contains("ahead") && !args["ahead"].is_number()) return "spawnEnemy: \"ahead\" must be metres, a number";
  // Dropping the height before normalizing keeps the full distance on the ground: a player looking
  // 30 degrees down still gets the enemy 5 m away, not 4.3 m.
  Vec3 flat = player.forward();
  flat.y = 0.0f;
  Vec3 at = player.position() + flat.normalized() * args.value("ahead", 5.0f);
  // A given position wins over near, and either one replaces the point ahead.
  if (args.contains("position")) {
    if (!DebugCommands::readPoint(args["position"], at)) return "spawnEnemy: \"position\" must be [x, y, z]";
  } else if (args.contains("near")) {
    if (!args["near"].is_string()) return "spawnEnemy: \"near\" must be an object's name";
    const std::string name = args["near"].get<std::string>();
    SceneObject* o = scene().findByName(name);
    if (!o) return "spawnEnemy: no object named \"" + name + "\" in the scene";
    at = o->position() + o->right() * 2.0f;
  }
  // Arguments are checked before instantiating, so a bad one leaves no enemy behind.
  if (args.contains("courage") && !args["courage"].is_number_integer())
    return "spawnEnemy: \"courage\" must be a whole number, 0..101";
  if (args.contains("life") && (!args["life"].is_number() || args["life"].get<float>() <= 0.0f))
    return "spawnEnemy: \"life\" must be a number above 0";
  if (!Resources::has(enemyTemplate)) return "spawnEnemy: there is no enemy template \"" + enemyTemplate + "\"";
  Vec3 toPlayer = player.position() - at;
  toPlayer.y = 0.0f;
  // Within a millimetre of the player there is no direction to face, so the enemy keeps the
  // identity rotation.
  const Quat facing = toPlayer.sqrMagnitude() > 1e-6f ? Quat::lookRotation(toPlayer) : Quat::identity();
  Ref<SceneObject> o = Resources::instantiate(enemyTemplate, scene(), at, facing);
  o->name = "SpawnedEnemy";
  Enemy* e = o->get<Enemy>();
  if (!e) return "spawnEnemy: the template \"" + enemyTemplate + "\" has no Enemy";
  if (args.contains("courage")) e->courage = args["courage"].get<int>();
  if (args.contains("life")) e->life = args["life"].get<float>();
  return "";
}
