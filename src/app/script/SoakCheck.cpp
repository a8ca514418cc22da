/*
 * Examines the scene at intervals during a long run and remembers the first thing found wrong.
 * Each look tests for finite values, fallen objects and counts, in that order; warmPeak_ gathers
 * the usual counts until the warm-up ends, and later ones are judged against it or a pool's size.
 * start takes the opening memory figure, afterFrame does nothing once a failure is stored, and
 * finish takes a last look, judges memory, prints the figures and returns the verdict.
 */
#include "app/script/SoakCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/script/FrameTimeStats.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/IA.h"
#include "pedestrians/IA_low.h"
#include "player/Player.h"
#include "traffic/Low_Vehicle.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"

namespace {

// Memory figures mean little under the address sanitizer: it holds freed blocks back.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryChecked = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The two tests are nested because a preprocessor without __has_feature cannot parse a call to it,
// even after a false defined() in the same condition.
constexpr bool MemoryChecked = false;
#else
constexpr bool MemoryChecked = true;
#endif
#else
constexpr bool MemoryChecked = true;
#endif

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string text(const Vec3& v) {
  char b[96];
  std::snprintf(b, sizeof b, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
  return b;
}

std::string named(const SceneObject& o) { return "\"" + o.name + "\""; }

// The pool that bounds a kind, on the main camera.
const Pool* poolOf(const Scene& scene, const std::string& kind) {
  // Null stands for no camera, no SystemPooling on it or a kind without a pool; checkCounts then
  // falls back to the warm-up's peak.
  const SceneObject* cam = scene.mainCamera();
  const SystemPooling* pools = cam ? cam->get<SystemPooling>() : nullptr;
  if (!pools) return nullptr;
  if (kind == "carsLow") return pools->PoolVehicle.get();
  if (kind == "pedestriansFull") return pools->PoolNpc.get();
  if (kind == "pedestriansLow") return pools->PoolNpcLow.get();
  if (kind == "buses") return pools->PoolBus.get();
  if (kind == "driverFigures") return pools->PoolNpcLowDriver.get();
  return nullptr;
}

}  // namespace

// Zero or less means an unknown length and keeps the default warm-up. A 300 s run warms up for 60
// s; from 600 s on the default 120 s holds.
SoakCheck::SoakCheck(double runSeconds) : runSeconds_(runSeconds) {
  // A short run still gets a warm-up and a steady part to compare with it.
  if (runSeconds > 0) warmUp = std::min(warmUp, runSeconds / 5.0);
}

const std::vector<std::pair<const char*, const char*>>& SoakCheck::kinds() {
  // Each pair holds the name used in counts and messages, then the probe field it is read from.
  // poolOf matches on the first, so a pooled kind must be spelt alike in both places.
  static const std::vector<std::pair<const char*, const char*>> k = {
      {"carsFull", "objects.carsFull"},
      {"carsLow", "objects.carsLow"},
      {"buses", "objects.buses"},
      {"trafficCars", "spawn.fullCars"},
      {"aiCars", "traffic.cars"},
      {"pedestriansFull", "objects.pedestriansFull"},
      {"pedestriansLow", "objects.pedestriansLow"},
      {"dead", "pedestrians.dead"},
      {"enemies", "objects.enemies"},
  };
  return k;
}

double SoakCheck::residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  // The first two numbers of statm are total and resident size in pages, so the first is read just
  // to reach the second. 25600 pages of 4096 bytes make 100 MiB.
  if (!(statm >> pages >> resident)) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void SoakCheck::start() { rssStart_ = rssPeak_ = residentMiB(); }

void SoakCheck::fail(double now, const std::string& why) {
  if (failure_.empty()) {
    char at[48];
    std::snprintf(at, sizeof at, "at %.1f s game time: ", now);
    failure_ = at + why;
  }
}

void SoakCheck::afterFrame(const Runtime& runtime, double now) {
  if (failed() || now + 1e-6 < nextCheck_ || !runtime.scene()) return;
  // The next look is timed from this one, not from a fixed grid. Without a scene nothing is
  // rescheduled, so the look happens on the first due frame that has one.
  nextCheck_ = now + checkEvery;
  check(*runtime.scene(), now);
}

void SoakCheck::check(const Scene& scene, double now) {
  if (&scene != scene_) {  // a reloaded city starts afresh
    scene_ = &scene;
    fallen_.clear();
  }
  ++checks_;
  rssPeak_ = std::max(rssPeak_, residentMiB());
  // A NaN height compares false with floorY, so checkFallen would take such an object for a fallen
  // one; the look ends here instead.
  if (!checkFinite(scene, now)) return;
  checkFallen(scene, now);
  checkCounts(scene, now);
  // This comes after checkCounts, so the look that ends the warm-up still adds to warmPeak_, and
  // the bounds apply from the next look on.
  if (!warm_ && now >= warmUp) {
    warm_ = true;
    rssWarm_ = residentMiB();
    atWarm_ = countsNow(scene);
  }
}

bool SoakCheck::checkFinite(const Scene& scene, double now) {
  auto place = [&](const SceneObject& o) {
    if (!finite(o.position())) fail(now, named(o) + " is at a position that is not finite " + text(o.position()));
  };
  auto speed = [&](const SceneObject& o, const char* what, const Vec3& v) {
    if (!finite(v)) fail(now, named(o) + " has a " + what + " that is not finite " + text(v));
  };
  auto life = [&](const SceneObject& o, float value) {
    if (!std::isfinite(value)) fail(now, named(o) + " has a life that is not finite (" + std::to_string(value) + ")");
  };
  for (const RigidBody* b : scene.findObjectsOfType<RigidBody>()) {
    place(b->object());
    speed(b->object(), "velocity", b->velocity);
    speed(b->object(), "angular velocity", b->angularVelocity);
  }
  for (const CharacterMover* m : scene.findObjectsOfType<CharacterMover>()) {
    place(m->object());
    speed(m->object(), "velocity", m->velocity());
  }
  for (const NavAgent* a : scene.findObjectsOfType<NavAgent>()) speed(a->object(), "velocity", a->velocity());
  for (const Player* p : scene.findObjectsOfType<Player>()) life(p->object(), p->life);
  for (const IA* p : scene.findObjectsOfType<IA>()) {
    place(p->object());
    life(p->object(), p->life);
  }
  for (const IA_low* w : scene.findObjectsOfType<IA_low>()) place(w->object());
  for (const Low_Vehicle* c : scene.findObjectsOfType<Low_Vehicle>()) place(c->object());
  return !failed();
}

// Something under the ground must be put back (a pool takes it, a reset lifts it) or
// removed before long; still there and active after the grace time, it has been lost.
void SoakCheck::checkFallen(const Scene& scene, double now) {
  const std::size_t before = fallen_.size();
  // An entry whose object is gone, inactive or back at floorY or higher counts as recovered.
  // Dropping it gives the object a fresh grace period if it falls again.
  std::erase_if(fallen_, [&](const Fallen& f) {
    return !f.object || !f.object->activeInHierarchy() || f.object->position().y >= floorY;
  });
  recovered_ += static_cast<long>(before - fallen_.size());
  auto note = [&](const SceneObject& o) {
    if (o.position().y >= floorY) return;
    for (const Fallen& f : fallen_)
      if (f.object.get() == &o) {
        // Looks are checkEvery apart, so the failure comes at the first look past the grace time:
        // noted at 100 s, an object passes at 105 and 110 and fails at 115.
        if (now - f.since > fallGrace)
          fail(now, named(o) + " fell out of the world (at " + text(o.position()) + " since " +
                        std::to_string(static_cast<long>(f.since)) + " s) and was neither returned nor removed");
        // An object reached through two of the loops below is found here the second time, so it is
        // noted and counted once per fall.
        return;
      }
    fallen_.push_back({Ref<SceneObject>(const_cast<SceneObject*>(&o)), now});
    ++fell_;
  };
  for (const RigidBody* b : scene.findObjectsOfType<RigidBody>())
    if (!b->isKinematic) note(b->object());
  for (const CharacterMover* m : scene.findObjectsOfType<CharacterMover>()) note(m->object());
  for (const IA_low* w : scene.findObjectsOfType<IA_low>()) note(w->object());
  for (const Low_Vehicle* c : scene.findObjectsOfType<Low_Vehicle>()) note(c->object());
}

SoakCheck::Counts SoakCheck::countsNow(const Scene& scene) {
  Counts c;
  for (auto& [kind, field] : kinds()) {
    const nlohmann::json v = ReportProbes::read(field);
    // A probe that gives no number leaves the kind out, rather than counting it as zero.
    if (v.is_number()) c[kind] = v.get<long>();
  }
  if (const Pool* p = poolOf(scene, "driverFigures")) c["driverFigures"] = p->LowCount;
  c["live"] = static_cast<long>(scene.liveObjectCount());
  return c;
}

void SoakCheck::checkCounts(const Scene& scene, double now) {
  const Counts c = countsNow(scene);
  for (auto& [kind, n] : c) {
    peak_[kind] = std::max(peak_[kind], n);
    if (!warm_) {
      warmPeak_[kind] = std::max(warmPeak_[kind], n);
      continue;
    }
    // Without a pool, small kinds get the flat allowance and large ones the share: a peak of 12
    // allows 22, a peak of 100 allows 125. A kind first seen after the warm-up has a peak of 0 and
    // so a bound of 10. For live the default margin is 5 %, so 2000 allows 2100.
    long bound = 0;
    if (const Pool* p = poolOf(scene, kind))
      bound = p->amount;
    else if (kind == "live")
      bound = static_cast<long>(std::ceil(static_cast<double>(warmPeak_[kind]) * (1.0 + liveMargin)));
    else
      bound = std::max(warmPeak_[kind] + 10, static_cast<long>(std::ceil(static_cast<double>(warmPeak_[kind]) * (1.0 + countMargin))));
    if (n > bound)
      return fail(now, "there are " + std::to_string(n) + " " + kind + ", over the bound of " + std::to_string(bound) +
                           (poolOf(scene, kind) ? " (the pool's size)" : " (the warm-up's peak and its margin)"));
  }
}

std::string SoakCheck::countsText(const Counts& c) {
  std::string out;
  for (auto& [kind, n] : c) out += (out.empty() ? "" : ", ") + kind + " " + std::to_string(n);
  return out.empty() ? "none" : out;
}

int SoakCheck::finish(const Runtime& runtime, const FrameTimeStats& frames, double now) {
  // Memory is read before the last look and the printing, so their own allocations do not count as
  // growth.
  const double rssEnd = residentMiB();
  rssPeak_ = std::max(rssPeak_, rssEnd);
  const Scene* scene = runtime.scene();
  if (!failed() && scene) check(*scene, now);
  // rssWarm_ is 0 when the warm-up was not reached or memory could not be read; growth is then 0
  // instead of a division by zero. From 400 MiB, ending at 410 gives 0.025 and passes, while 440
  // gives 0.1 and fails.
  const double growth = rssWarm_ > 0 ? rssEnd / rssWarm_ - 1.0 : 0.0;
  if (!failed() && MemoryChecked && warm_ && growth > memoryGrowth)
    fail(now, "resident memory grew " + std::to_string(static_cast<int>(std::lround(growth * 100))) +
                  " % after the warm-up (from " + std::to_string(static_cast<long>(rssWarm_)) + " to " +
                  std::to_string(static_cast<long>(rssEnd)) + " MiB), over the " +
                  std::to_string(static_cast<int>(std::lround(memoryGrowth * 100))) + " % allowed");
  std::printf("boulevard: soak: %ld checks over %.1f s (every %.0f s, warm-up %.0f s): %s\n", checks_, now, checkEvery,
              warmUp, failed() ? "FAILED" : "every value finite, counts within bounds");
  std::printf("boulevard: soak: fell below the world %ld, returned or removed %ld\n", fell_, recovered_);
  std::printf("boulevard: soak: objects at %.0f s: %s\n", warmUp, warm_ ? countsText(atWarm_).c_str() : "(not reached)");
  std::printf("boulevard: soak: objects at the end: %s\n", scene ? countsText(countsNow(*scene)).c_str() : "none");
  std::printf("boulevard: soak: peak objects: %s\n", countsText(peak_).c_str());
  std::printf("boulevard: soak: resident memory %.1f MiB at the start, %.1f after the warm-up, %.1f at the end "
              "(%+.1f %%), peak %.1f%s\n",
              rssStart_, rssWarm_, rssEnd, growth * 100.0, rssPeak_,
              MemoryChecked ? "" : "; not checked under the address sanitizer");
  std::printf("boulevard: soak: frame time median %.3f ms, 99th percentile %.3f ms\n", frames.median(), frames.p99());
  const nlohmann::json trips = ReportProbes::read("autopilot.trips");
  if (trips.is_object())
    std::printf("boulevard: soak: autopilot %s car trips, %s m driven, %s missions (%s passed), %s fights, %s ledges, "
                "%s back-outs\n",
                trips["cars"].dump().c_str(), trips["driven"].dump().c_str(), trips["missions"].dump().c_str(),
                trips["missionsPassed"].dump().c_str(), trips["fights"].dump().c_str(), trips["ledges"].dump().c_str(),
                trips["reversals"].dump().c_str());
  // Standard output may be buffered, so it is flushed to keep the figures ahead of the failure
  // line on standard error.
  std::fflush(stdout);
  if (!failed()) return 0;
  std::fprintf(stderr, "boulevard: soak check failed %s\n", failure_.c_str());
  return 1;
}
