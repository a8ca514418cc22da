/*
 * Keeps the list of full pedestrians in play, watches whether they move and stay near the walks,
 * and offers these findings as report probes and debug commands. Pedestrians enter and leave
 * through enlist() and dismiss(); the other methods read that list through handles that may have
 * gone null, so each use checks them. onStart() gathers the walk points and links before it
 * registers the probes that depend on them. From then on onFrame() samples positions about once a
 * second, and the stuck count is worked out from those samples only when asked for.
 */
#include "pedestrians/PedestrianCensus.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/math/Geometry.h"
#include "core/math/Nearest.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/IA.h"
#include "pedestrians/InstanceNPC.h"
#include "pedestrians/PedestrianPlacement.h"
#include "pedestrians/PedestrianSeeder.h"
#include "traffic/WAY_NPC.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "vehicles/DamageVehicle.h"
#include "vehicles/Vehicle.h"

namespace {

constexpr const char* Fields[] = {"pedestrians.live",     "pedestrians.dead",  "pedestrians.fleeing",
                                  "pedestrians.fighting", "pedestrians.stuck", "pedestrians.offWalk",
                                  "pedestrians.nearest",  "pedestrians.driving"};
// onDestroy() removes commands by this list, so a command added in registerProbes() needs its name
// here too.
constexpr const char* Commands[] = {"spawnPedestrian", "damagePedestrian", "seatPedestrian", "seedPedestrians"};
constexpr int MaxCourage = 101;   // a draw in 0..100 is always below it: fights back every time
constexpr int MaxSeeded = 1000;   // pedestrians seedPedestrians may ask for (the pool gives what it has)

// Measured on the flat, with the nearest point kept between the ends. For a = (0,0,0), b =
// (10,0,0) and p = (13,5,4), t is 1.3 cut to 1, and the distance is 5: 3 along, 4 across, the
// height ignored. A segment of no length gives the distance to `a`.
float distanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a, ap = p - a;
  ab.y = ap.y = 0.0f;
  const float len = ab.sqrMagnitude();
  const float t = len > 0.0f ? std::clamp(Vec3::dot(ap, ab) / len, 0.0f, 1.0f) : 0.0f;
  return (ap - ab * t).magnitude();
}

const char* emotionName(IA::emotion e) {
  switch (e) {
    case IA::emotion::walking: return "walking";
    case IA::emotion::fear: return "fear";
    case IA::emotion::attack: return "attack";
  }
  return "walking";
}

}  // namespace

void PedestrianCensus::enlist(IA& ia) {
  if (live_.capacity() == 0) live_.reserve(64);
  // Taking out an earlier entry first keeps a pedestrian in the list once, however often it is
  // enlisted; null handles are swept in the same pass.
  std::erase_if(live_, [&](const Ref<IA>& r) { return !r || r.get() == &ia; });
  live_.emplace_back(&ia);
}

void PedestrianCensus::dismiss(IA& ia) {
  std::erase_if(live_, [&](const Ref<IA>& r) { return !r || r.get() == &ia; });
}

void PedestrianCensus::onStart() {
  tracks_.reserve(64);
  gatherWalks();
  registerProbes();
}

// One scan when the city starts: the walk points and their links, for the off-walk
// check and for placing pedestrians.
void PedestrianCensus::gatherWalks() {
  points_.clear();
  links_.clear();
  for (WAY_NPC* w : scene().findObjectsOfType<WAY_NPC>()) {
    points_.emplace_back(w);
    const Vec3 at = w->object().position();
    // Only the end with the lower id records a link, so a pair that name each other is stored
    // once: 5 to 9 is kept, 9 back to 5 is skipped. This counts on linked points naming each
    // other.
    for (const Ref<SceneObject>* next : {&w->way1, &w->way2, &w->way3})
      if (*next && (*next)->id() > w->object().id()) links_.push_back({at, (*next)->position()});
  }
}

// Null when no walk points were gathered; callers must allow for that.
WAY_NPC* PedestrianCensus::nearestWalkPoint(const Vec3& at) const {
  Nearest<WAY_NPC> nearest;
  for (const Ref<WAY_NPC>& w : points_)
    if (w) nearest.offer(w.get(), Vec3::distance(w->object().position(), at));
  return nearest.best;
}

float PedestrianCensus::distanceToWalks(const Vec3& at) const {
  // Stays at this huge value when there are no links, which is why offWalkCount() tests for that
  // first.
  float best = 1e9f;
  for (const auto& link : links_) best = std::fmin(best, distanceToSegment(at, link[0], link[1]));
  return best;
}

// True for one that has no reason to stand still, so standing there means it is stuck. A fleeing
// pedestrian still counts, since it should be moving as well.
bool PedestrianCensus::walker(const IA& ia) {
  return ia.life > 0.0f && !ia.Stopped && !ia.driving && !ia.atv_Alert && ia.Myemotion != IA::emotion::attack &&
         ia.time_damage <= 0.0f;
}

void PedestrianCensus::onFrame() {
  sinceSample_ += Time::deltaTime();
  if (sinceSample_ < 1.0f) return;
  // The overshoot is dropped, so samples are a second apart plus up to a frame.
  sinceSample_ = 0.0f;
  sample();
}

// Once a second, where every walker is; a pedestrian that stops being a walker starts
// its record again.
void PedestrianCensus::sample() {
  // A body back in its pool loses its record here; otherwise its next outing would be judged by
  // positions from the last one.
  std::erase_if(tracks_, [](const Track& t) { return !t.who || !t.who->object().activeInHierarchy(); });
  for (const Ref<IA>& r : live_) {
    if (!r) continue;
    Track& t = trackOf(*r);
    if (!walker(*r)) {
      // Zeroing the count is enough: stuckCount() waits for a full set of new samples, and by then
      // the old positions are overwritten. `next` can stay where it is.
      t.count = 0;
      continue;
    }
    t.at[static_cast<std::size_t>(t.next)] = r->object().position();
    // The samples form a ring in which the oldest is overwritten. Their order is never needed,
    // only that all of them are recent.
    t.next = (t.next + 1) % Samples;
    t.count = std::min(t.count + 1, Samples);
  }
}

// Finds the record or makes an empty one. The reference holds only until tracks_ next grows or is
// swept, so it must not be kept.
PedestrianCensus::Track& PedestrianCensus::trackOf(IA& ia) {
  for (Track& t : tracks_)
    if (t.who.get() == &ia) return t;
  tracks_.push_back({});
  tracks_.back().who = &ia;
  return tracks_.back();
}

int PedestrianCensus::stuckCount() const {
  int stuck = 0;
  for (const Track& t : tracks_) {
    // A record that is not yet full is passed over, so a pedestrian just placed is not called
    // stuck. The walker test is repeated because its state may have changed since the last sample.
    if (!t.who || t.count < Samples || !walker(*t.who)) continue;
    const Vec3 now = t.who->object().position();
    bool moved = false;
    // One sample far enough from the present position clears it, so pacing to and fro over more
    // than stuckDistance does not count as stuck.
    for (const Vec3& p : t.at) moved = moved || Vec3::distance(p, now) >= stuckDistance;
    if (!moved) ++stuck;
  }
  return stuck;
}

int PedestrianCensus::offWalkCount() const {
  // Without links there is no walk to be off, and the distance would otherwise put everyone off
  // it.
  if (links_.empty()) return 0;
  int off = 0;
  for (const Ref<IA>& r : live_)
    if (r && r->life > 0.0f && !r->driving && distanceToWalks(r->object().position()) > surfaceHalfWidth + offWalkMargin)
      ++off;
  return off;
}

void PedestrianCensus::onDestroy() {
  // A newer census may have registered before this one is destroyed; removing by name would then
  // take out the newer one's probes.
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  for (const char* f : Fields) ReportProbes::remove(f);
  for (const char* c : Commands) DebugCommands::remove(c);
}

// The probes hold the census by a handle: a scene torn down for the next one reads null.
void PedestrianCensus::registerProbes() {
  probeOwner_ = this;
  const Ref<PedestrianCensus> self(this);
  // Builds a probe in two layers: the outer call takes the test, the inner one runs at each
  // reading. A census that is gone reads null, which keeps it apart from a count of 0.
  auto count = [self](auto pred) {
    return [self, pred]() -> nlohmann::json {
      if (!self) return nullptr;
      int n = 0;
      for (const Ref<IA>& r : live_)
        if (r && pred(*r)) ++n;
      return n;
    };
  };
  ReportProbes::add("pedestrians.live", count([](const IA& ia) { return ia.life > 0.0f; }));
  ReportProbes::add("pedestrians.dead", count([](const IA& ia) { return ia.life <= 0.0f; }));
  ReportProbes::add("pedestrians.fleeing",
                    count([](const IA& ia) { return ia.life > 0.0f && ia.Myemotion == IA::emotion::fear; }));
  ReportProbes::add("pedestrians.fighting",
                    count([](const IA& ia) { return ia.life > 0.0f && ia.Myemotion == IA::emotion::attack; }));
  ReportProbes::add("pedestrians.driving", count([](const IA& ia) { return ia.driving; }));
  ReportProbes::add("pedestrians.hitByCars", [self]() -> nlohmann::json {
    return self ? nlohmann::json(DamageVehicle::peopleHit()) : nlohmann::json(nullptr);
  });
  // Like count(), but for a reading taken from the census as a whole.
  auto probe = [self](auto read) {
    return [self, read]() -> nlohmann::json { return self ? read(*self) : nlohmann::json(nullptr); };
  };
  ReportProbes::add("pedestrians.stuck", probe([](PedestrianCensus& c) { return nlohmann::json(c.stuckCount()); }));
  ReportProbes::add("pedestrians.offWalk", probe([](PedestrianCensus& c) { return nlohmann::json(c.offWalkCount()); }));
  // Read every frame by the autopilot on foot: written in place.
  ReportProbes::addInPlace("pedestrians.nearest", [self](nlohmann::json& into) { return self && self->nearest(into); });
  // Binds a command name to a member function. The handle is checked at each call, so a command
  // outliving its census answers with a message rather than running on a destroyed object.
  auto command = [self](const char* name, std::string (PedestrianCensus::*run)(const nlohmann::json&)) {
    DebugCommands::add(name, [self, name, run](const nlohmann::json& args) -> std::string {
      return self ? ((*self).*run)(args) : std::string(name) + ": there are no pedestrians in this scene";
    });
  };
  command("spawnPedestrian", &PedestrianCensus::spawn);
  command("damagePedestrian", &PedestrianCensus::damageNearest);
  command("seatPedestrian", &PedestrianCensus::seatInNearestCar);
  command("seedPedestrians", &PedestrianCensus::seedCrowd);
}

// Dead and seated pedestrians are candidates too; null comes back only when the list holds nobody.
// On equal distances the earlier entry wins.
IA* PedestrianCensus::nearestTo(const Vec3& at) const {
  IA* best = nullptr;
  float bestDistance = 0.0f;
  for (const Ref<IA>& r : live_) {
    if (!r) continue;
    const float d = Vec3::distance(r->object().position(), at);
    if (!best || d < bestDistance) {
      best = r.get();
      bestDistance = d;
    }
  }
  return best;
}

// Returns false before writing anything when there is no player or no pedestrian, so the report is
// never half filled.
bool PedestrianCensus::nearest(nlohmann::json& into) const {
  if (!InputManager::player) return false;
  const Vec3 from = InputManager::player->object().position();
  IA* ia = nearestTo(from);
  if (!ia) return false;
  ReportProbes::put(into, "distance", Vec3::distance(ia->object().position(), from));
  ReportProbes::put(into, "life", ia->life);
  ReportProbes::putText(into, "emotion", emotionName(ia->Myemotion));
  ReportProbes::put(into, "alert", ia->atv_Alert);
  ReportProbes::put(into, "automatic", ia->automatic());
  ReportProbes::put(into, "dead", ia->life <= 0.0f);
  return true;
}

std::string PedestrianCensus::spawn(const nlohmann::json& args) {
  if (!InputManager::player) return "spawnPedestrian: there is no player in this scene";
  const SceneObject& player = InputManager::player->object();
  Vec3 at = player.position() + player.forward() * 2.0f;
  DebugArgs a("spawnPedestrian", args, {"position", "near", "courage", "template", "stopped"});
  if (a.has("position")) at = a.point("position");
  // A given position wins over `near`, which is then not even looked up.
  const std::string near = a.has("position") ? std::string() : a.text("near", "");
  // The default of -1 means the argument was not given, and the pedestrian then keeps the courage
  // it came with.
  const int courage = a.whole("courage", 0, MaxCourage, -1);
  const std::string templateName = a.text("template", "");
  const bool stopped = a.flag("stopped", false);
  // One check after all the arguments are read, and before a pedestrian is taken, so a bad call
  // uses up nothing from the pool.
  if (!a.ok()) return a.error();
  if (!near.empty()) {
    SceneObject* o = scene().findByName(near);
    if (!o) return "spawnPedestrian: no object named \"" + near + "\" in the scene";
    at = o->position() + o->right() * 2.0f;
  }
  IA* ia = takePedestrian(scene(), templateName);
  if (!ia)
    return templateName.empty() ? "spawnPedestrian: every pedestrian of the pool is in use"
                                : "spawnPedestrian: no pedestrian template \"" + templateName + "\"";
  Vec3 toPlayer = player.position() - at;
  // Flattened so the figure stands upright facing the player. Right on top of the player there is
  // no direction to take, and it gets the identity rotation.
  toPlayer.y = 0.0f;
  const Quat facing = toPlayer.sqrMagnitude() > 1e-6f ? Quat::lookRotation(toPlayer) : Quat::identity();
  WAY_NPC* way = nearestWalkPoint(at);
  // With no walk point about it is placed without a target; the direction is a coin toss.
  placePedestrian(*ia, at, facing, way ? &way->object() : nullptr, Random::range(0, 1), stopped);
  if (courage >= 0) ia->courage = courage;
  return "";
}

// A fixed crowd of full pedestrians round the player, for runs that need many people at
// hand: it takes the place of the spawned crowd, which goes back to its pool, and the
// walker spawners stop.
std::string PedestrianCensus::seedCrowd(const nlohmann::json& args) {
  if (!InputManager::player) return "seedPedestrians: there is no player in this scene";
  DebugArgs a("seedPedestrians", args, {"count", "refill"});
  const int count = a.whole("count", 0, MaxSeeded, 30);
  const bool refill = a.flag("refill", true);
  if (!a.ok()) return a.error();
  // The seeder component itself marks the crowd as seeded, so a second call is refused before
  // anything changes.
  if (object().get<PedestrianSeeder>()) return "seedPedestrians: the crowd is seeded already";
  auto& seeder = object().add<PedestrianSeeder>();
  seeder.count = count;
  seeder.refill = refill;
  seeder.start = InputManager::player->object().position();
  for (InstanceNPC* spawner : scene().findObjectsOfType<InstanceNPC>()) spawner->setEnabled(false);
  const std::vector<Ref<IA>> spawned = live_;  // they leave the list as they go
  for (const Ref<IA>& r : spawned)
    if (r && !r->driving) r->object().setActive(false);
  return "";
}

std::string PedestrianCensus::damageNearest(const nlohmann::json& args) {
  DebugArgs a("damagePedestrian", args, {"amount", "type"});
  const float amount = a.number("amount", 0, DebugArgs::maxMagnitude);
  const int type = a.whole("type", 0, 1, 0);  // 0 a blow, 1 a car
  if (!a.ok()) return a.error();
  if (!InputManager::player) return "damagePedestrian: there is no player in this scene";
  IA* ia = nearestTo(InputManager::player->object().position());
  if (!ia) return "damagePedestrian: there is no pedestrian about";
  // The player is passed as the attacker, so whatever the pedestrian does about its attacker is
  // aimed at the player.
  ia->Damage(InputManager::player->object(), amount, type);
  return "";
}

// Puts a pedestrian behind the wheel of the car nearest the player, and lets the car
// count as driven by it, so taking the car pulls the driver out.
std::string PedestrianCensus::seatInNearestCar(const nlohmann::json& args) {
  if (DebugArgs a("seatPedestrian", args, {}); !a.ok()) return a.error();
  if (!InputManager::player) return "seatPedestrian: there is no player in this scene";
  const Vec3 from = InputManager::player->object().position();
  Vehicle* best = nullptr;
  float bestDistance = 0.0f;
  for (Vehicle* v : scene().findObjectsOfType<Vehicle>()) {
    const float d = Vec3::distance(v->object().position(), from);
    // Only the nearest car is considered: if it has a driver already, the command fails rather
    // than trying the next one.
    if (!best || d < bestDistance) {
      best = v;
      bestDistance = d;
    }
  }
  if (!best) return "seatPedestrian: there is no car in this scene";
  if (best->DriverMan) return "seatPedestrian: the nearest car has a driver already";
  if (!seatPedestrianDriver(*best)) return "seatPedestrian: the nearest car has no seat, or the pool is spent";
  // Set only once the seating has worked, so a failure leaves the car's flag as it was.
  // NpcSteps::handOverCar() clears it when the player takes the car.
  best->IA = true;
  return "";
}
