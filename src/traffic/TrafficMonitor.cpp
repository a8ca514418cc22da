/*
 * Samples the placed AI cars at a fixed period and boils their behaviour down to counters and
 * maxima that report probes read. Each entry of the start traffic's list gets a watch, in the same
 * order, and a sample compares the car with what its watch remembers to spot a new target, a
 * released red light or a lack of movement. The stuck and held figures are thus as old as the last
 * sample, while cars() and light() look at the live objects.
 */
#include "traffic/TrafficMonitor.h"

#include <cmath>

#include "core/ReportProbes.h"
#include "core/math/Mathf.h"
#include "core/math/Nearest.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "traffic/ObjColliderCar.h"
#include "traffic/SystemTrafficLights.h"
#include "traffic/TrafficStart.h"
#include "vehicles/NewSystemLight.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float MovedEnough = 1.0f;   // m that count as moving
constexpr float Standing = 0.5f;      // m/s below which a held car stands
constexpr float SameStreet = 10.0f;   // degrees between two points' headings on one street

// Sideways distance on the ground from the line through a and b.
float flatDistanceToLine(const Vec3& p, const Vec3& a, const Vec3& b) {
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float len = std::sqrt(abx * abx + abz * abz);
  // Points closer than 1 mm give no usable direction and would divide by almost zero, so the
  // distance to a is used.
  if (len < 1e-3f) return std::sqrt((p.x - a.x) * (p.x - a.x) + (p.z - a.z) * (p.z - a.z));
  // The cross product over the length gives the offset from the endless line, not the segment:
  // with a (0, 0), b (0, 10) and p (2, 5) in x and z, |2*10 - 5*0| / 10 = 2 m.
  return std::fabs((p.x - a.x) * abz - (p.z - a.z) * abx) / len;
}

bool drivenByAI(const Vehicle* v) { return v && v->IA && !v->ATV && v->object().activeInHierarchy(); }
}  // namespace

void TrafficMonitor::onStart() {
  // Registered before the check below, so the fields exist even without start traffic.
  registerProbes();
  // The start traffic is placed before the first frame, so its cars are known now.
  if (!start) return;
  for (const Ref<Vehicle>& car : start->placed()) {
    Watch w;
    w.car = car;
    w.to = car->target;
    w.anchor = car->object().position();
    watches_.push_back(w);
  }
}

// Several probes capture this, so they must go before the object does; the names must match
// registerProbes.
void TrafficMonitor::onDestroy() {
  for (const char* f : {"traffic.cars", "traffic.stuck", "traffic.light", "traffic.horns", "traffic.indicators",
                        "traffic.offLane", "traffic.waits", "traffic.busPoints"})
    ReportProbes::remove(f);
}

void TrafficMonitor::registerProbes() {
  ReportProbes::add("traffic.cars", [this] { return nlohmann::json(cars()); });
  ReportProbes::add("traffic.stuck", [this] { return nlohmann::json(stuck()); });
  ReportProbes::add("traffic.light", [this] { return light(); });
  ReportProbes::add("traffic.horns", [] { return nlohmann::json(ObjColliderCar::hornsSounded()); });
  ReportProbes::add("traffic.indicators", [] { return nlohmann::json(NewSystemLight::indicatorsStarted()); });
  ReportProbes::add("traffic.offLane", [this] { return nlohmann::json(offLane_); });
  ReportProbes::add("traffic.waits", [this] { return waits(); });
  ReportProbes::add("traffic.busPoints", [this] { return nlohmann::json(busPoints_); });
}

void TrafficMonitor::onFrame() {
  // Cars placed later (the debug command) join the watch.
  if (start && start->placed().size() > watches_.size())
    for (std::size_t i = watches_.size(); i < start->placed().size(); ++i) {
      Watch w;
      w.car = start->placed()[i];
      if (w.car) {
        w.to = w.car->target;
        w.anchor = w.car->object().position();
        w.anchorTime = Time::time();
      }
      // Pushed even for an empty car, to keep the indexes in step with placed().
      watches_.push_back(w);
    }
  if (Time::time() < nextSample_) return;
  // Counted from now, so a long frame costs samples rather than causing a burst of them.
  nextSample_ = Time::time() + samplePeriod;
  sample();
}

void TrafficMonitor::sample() {
  const float now = Time::time();
  heldNow_ = 0;
  for (Watch& w : watches_) follow(w, now);
}

void TrafficMonitor::follow(Watch& w, float now) {
  Vehicle* car = w.car.get();
  if (!drivenByAI(car)) {
    w.stuck = false;
    return;
  }
  // The first target was stored when the watch was made, so it is not counted; two changes between
  // samples count as one.
  if (car->target.get() != w.to.get()) {
    if (car->bus) ++busPoints_;
    w.from = w.to;
    w.to = car->target;
  }
  measureLane(w);
  const Vec3 at = car->object().position();
  const bool redLight = car->atvStopTraffic;
  const bool carAhead = car->ColliderForward && car->ColliderForward->transito;
  const bool standing = std::fabs(car->velocity) < Standing;
  if (redLight && standing) {
    ++heldNow_;
    farthestWait_ = std::fmax(farthestWait_, car->distance);
  }
  // held follows the red-light flag whatever the speed, so a car that was still rolling counts as
  // released too.
  if (w.held && !redLight) ++released_;
  w.held = redLight;
  // A red light or the front sensor's flag restarts the clock. Movement is measured from the
  // anchor, so creeping straight on adds up: at 0.3 m per sample the fourth passes 1 m. With the
  // anchor set at 100 s and the default limit, a car is stuck at the first sample after 140 s.
  if (redLight || carAhead || (at - w.anchor).magnitude() > MovedEnough) {
    w.anchor = at;
    w.anchorTime = now;
  }
  w.stuck = now - w.anchorTime > stuckAfter;
}

// Along a street only: across a junction the car's arc leaves the line between the points
// by design, inside the junction's box.
void TrafficMonitor::measureLane(Watch& w) {
  if (!w.from || !w.to) return;
  if (std::fabs(Mathf::deltaAngle(w.from->eulerAngles().y, w.to->eulerAngles().y)) > SameStreet) return;
  const float d = flatDistanceToLine(w.car->object().position(), w.from->position(), w.to->position());
  offLane_ = std::fmax(offLane_, d);
}

int TrafficMonitor::cars() const {
  int n = 0;
  for (const Watch& w : watches_) n += drivenByAI(w.car.get());
  return n;
}

int TrafficMonitor::stuck() const {
  int n = 0;
  for (const Watch& w : watches_) n += w.stuck;
  return n;
}

nlohmann::json TrafficMonitor::waits() const {
  return {{"now", heldNow_}, {"farthest", farthestWait_}, {"released", released_}};
}

// The signalled junction nearest the player (the camera when there is no player).
nlohmann::json TrafficMonitor::light() const {
  Vec3 at;
  if (InputManager::player)
    at = InputManager::player->object().position();
  else if (SceneObject* cam = scene().mainCamera())
    at = cam->position();
  // Squared distances rank the junctions as real ones would, without the root.
  Nearest<const SystemTrafficLights> nearest;
  for (const SystemTrafficLights* j : SystemTrafficLights::all()) nearest.offer(j, (j->object().position() - at).sqrMagnitude());
  const SystemTrafficLights* best = nearest.best;
  if (!best) return nullptr;
  return {{"time", best->time}, {"factor", best->factor}, {"group1", best->lampShown(1)},
          {"group2", best->lampShown(2)}};
}
