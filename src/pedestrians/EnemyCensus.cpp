/*
 * Tracks the active enemies in one static list and brings out pooled copies for the spawn command.
 * Activation puts an enemy on the list and deactivation or destruction takes it off, so the probes
 * read the list without a scene search. The copies are made in onCreate, before onStart registers
 * the command that draws on them through nextSpare.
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

constexpr double MaxAhead = 1000.0;  // m in front of the player that spawnEnemy puts one
constexpr int MaxCourage = 101;      // a draw in 0..100 is always below it: fights back every time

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
  for (const Ref<Enemy>& r : live_)
    if (r.get() == &e) return;
  live_.emplace_back(&e);
}

// A destroyed enemy may be dismissed twice, which is harmless; each call also sweeps out handles
// that have gone null.
void EnemyCensus::dismiss(Enemy& e) {
  std::erase_if(live_, [&e](const Ref<Enemy>& r) { return !r || r.get() == &e; });
}

Enemy* EnemyCensus::nearestTo(const Vec3& at) {
  Nearest<Enemy> nearest;
  for (const Ref<Enemy>& r : live_)
    if (r) nearest.offer(r.get(), Vec3::distance(r->object().position(), at));
  return nearest.best;
}

void EnemyCensus::onCreate() {
  // A missing template, or one without an Enemy, adds nothing, so spares_ can be shorter than
  // `spares` or empty.
  for (int i = 0; i < spares; ++i)
    if (Enemy* e = Enemy::reusable(scene(), enemyTemplate, "SpawnedEnemy")) spares_.emplace_back(e);
}

// A put-away copy if there is one, else the one brought out longest ago.
Enemy* EnemyCensus::nextSpare() {
  if (spares_.empty()) return nullptr;
  // The search starts at the cursor and wraps: with three copies and nextSpare_ at 3 it tries 0,
  // 1, 2. If all are out, the pick stays at 0 and the cursor moves to 1.
  std::size_t pick = nextSpare_ % spares_.size();
  for (std::size_t i = 0; i < spares_.size(); ++i) {
    const std::size_t k = (nextSpare_ + i) % spares_.size();
    if (spares_[k] && !spares_[k]->object().activeSelf()) {
      pick = k;
      break;
    }
  }
  nextSpare_ = pick + 1;
  Enemy* e = spares_[pick].get();
  // Deactivation is what runs startOver, so a copy still out must be switched off first to come
  // out again in the template's state.
  if (e && e->object().activeSelf()) e->object().setActive(false);
  return e;
}

// The probes hold the census by a handle: a scene torn down for the next one reads null.
void EnemyCensus::onStart() {
  probeOwner_ = this;
  const Ref<EnemyCensus> self(this);
  ReportProbes::add("objects.enemies", [self]() -> nlohmann::json {
    if (!self) return nullptr;
    // Null handles can linger until the next dismiss, so the list's size would count too many.
    return std::count_if(live_.begin(), live_.end(), [](const Ref<Enemy>& r) { return static_cast<bool>(r); });
  });
  ReportProbes::add("enemy.nearest", [self]() -> nlohmann::json { return self ? self->nearest() : nullptr; });
  DebugCommands::add("spawnEnemy", [self](const nlohmann::json& args) -> std::string {
    return self ? self->spawn(args) : "spawnEnemy: there are no enemies in this scene";
  });
}

void EnemyCensus::onDestroy() {
  // If another census has started since, the names are registered to that one and must stay.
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
  DebugArgs a("spawnEnemy", args, {"ahead", "position", "near", "courage", "life"});
  const float ahead = a.number("ahead", 0, MaxAhead, 5.0f);
  // Flattened and normalized, so looking up or down doesn't shorten the distance: forward (0.6,
  // -0.8, 0) becomes (1, 0, 0), and 5 m stays 5 m.
  Vec3 flat = player.forward();
  flat.y = 0.0f;
  Vec3 at = player.position() + flat.normalized() * ahead;
  if (a.has("position")) at = a.point("position");
  const std::string near = a.has("position") ? std::string() : a.text("near", "");
  // The default of -1 means not given, since 0 is a valid courage.
  const int courage = a.whole("courage", 0, MaxCourage, -1);
  const float life = a.number("life", 0, DebugArgs::maxMagnitude, -1.0f);
  if (a.ok() && a.has("life") && life <= 0.0f) a.refuse("\"life\" must be above 0");
  if (!a.ok()) return a.error();
  if (!near.empty()) {
    SceneObject* o = scene().findByName(near);
    if (!o) return "spawnEnemy: no object named \"" + near + "\" in the scene";
    at = o->position() + o->right() * 2.0f;
  }
  if (!Resources::has(enemyTemplate)) return "spawnEnemy: there is no enemy template \"" + enemyTemplate + "\"";
  Enemy* e = nextSpare();
  if (!e) return "spawnEnemy: the template \"" + enemyTemplate + "\" has no Enemy";
  // A spot within a millimetre of the player horizontally gives no direction to face, so identity
  // is used.
  Vec3 toPlayer = player.position() - at;
  toPlayer.y = 0.0f;
  const Quat facing = toPlayer.sqrMagnitude() > 1e-6f ? Quat::lookRotation(toPlayer) : Quat::identity();
  e->comeOut(at, facing);
  // These overrides last for one outing: rest_ keeps the template's values, and startOver restores
  // them.
  if (courage >= 0) e->courage = courage;
  if (life > 0.0f) e->life = life;
  return "";
}
