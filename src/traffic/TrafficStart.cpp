/*
 * Sets pooled cars and buses driving under the AI on lane points, as a batch at start or one at a
 * time on a debug command. Both routes end in placeOnLane, which takes a copy from a pool, stills
 * it, aims it at the next waypoint and records it in placed_. clearAiCars walks that record to
 * switch off the cars the AI still drives. The commands capture this component, so they are
 * removed when it is destroyed.
 */
#include "traffic/TrafficStart.h"

#include <cmath>

#include "core/DebugCommands.h"
#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/math/Nearest.h"
#include "core/math/Quat.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"
#include "traffic/Waypoint.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float DropHeight = 0.45f;  // m above the road, so the springs take the car gently
}  // namespace

Vehicle* TrafficStart::placeOnLane(Pool& pool, SceneObject& point) {
  const Waypoint* w = point.get<Waypoint>();
  Ref<SceneObject> copy = pool.GetInstance();
  if (!copy) return nullptr;
  Vehicle* car = copy->get<Vehicle>();
  if (!car) {
    // The copy is already out of the pool here, so one without a Vehicle is switched off again
    // before giving up.
    copy->setActive(false);
    return nullptr;
  }
  copy->setPositionAndRotation(point.position() + Vec3{0, DropHeight, 0}, point.rotation());
  // A reused body can still hold speed and spin from its last run. It is woken as well, because a
  // sleeping body skips its wheels.
  if (car->rb) {
    car->rb->velocity = {};
    car->rb->angularVelocity = {};
    car->rb->wakeUp();
  }
  car->IA = true;
  car->ATV = false;
  car->atvStopTraffic = false;
  // With no waypoint or no forward link the car targets the point itself, since System_IA keeps
  // the pedal at 0 without a target.
  car->target = w && w->_forward ? w->_forward : Ref<SceneObject>(&point);
  // SystemTraffic reads the distance before System_IA measures it anew, so a small value left from
  // earlier use could hold the car at a red light on its first step.
  car->distance = 1e6f;
  car->NoDown = true;  // placed by hand: it stays, wherever the camera goes
  if (seatDriver) seatDriver(*car);
  placed_.emplace_back(car);
  return car;
}

void TrafficStart::onStart() {
  DebugCommands::add("placeAiCar", [this](const nlohmann::json& args) { return placeAiCar(args); });
  DebugCommands::add("clearAiCars", [this](const nlohmann::json& args) {
    if (DebugArgs a("clearAiCars", args, {}); !a.ok()) return a.error();
    return clearAiCars();
  });
  DebugCommands::add("placeStartTraffic", [this](const nlohmann::json& args) {
    if (DebugArgs a("placeStartTraffic", args, {}); !a.ok()) return a.error();
    placeStartTraffic();
    return std::string();
  });
  if (atStart) placeStartTraffic();
}

void TrafficStart::placeStartTraffic() {
  Pool* carPool = carPoolOf(scene());
  Pool* busPool = busPoolOf(scene());
  int made = 0;
  for (Ref<SceneObject>& p : carPoints)
    if (made < cars && p && carPool && placeOnLane(*carPool, *p)) ++made;
  made = 0;
  for (Ref<SceneObject>& p : busPoints) {
    if (made >= buses || !p || !busPool) break;
    if (Vehicle* bus = placeOnLane(*busPool, *p)) {
      // With this flag set, chooseNextWaypoint makes no random draw and takes the forward link,
      // which keeps the bus on its ring.
      bus->bus = true;
      ++made;
    }
  }
}

Pool* TrafficStart::carPoolOf(const Scene& scene) const {
  // A pool set on this component wins; the main camera's pooling system is only the fallback, and
  // null means neither exists.
  if (fullCarPool) return fullCarPool.get();
  SystemPooling* pooling = SystemPooling::ofMainCamera(scene);
  return pooling ? pooling->PoolVehicle.get() : nullptr;
}

Pool* TrafficStart::busPoolOf(const Scene& scene) const {
  if (fullBusPool) return fullBusPool.get();
  SystemPooling* pooling = SystemPooling::ofMainCamera(scene);
  return pooling ? pooling->PoolBus.get() : nullptr;
}

void TrafficStart::onDestroy() {
  DebugCommands::remove("placeAiCar");
  DebugCommands::remove("clearAiCars");
  DebugCommands::remove("placeStartTraffic");
}

// Every AI car this component placed goes back to its pool.
std::string TrafficStart::clearAiCars() {
  // Cars with IA off or ATV on are left alone, so a car the AI no longer drives does not vanish.
  for (Ref<Vehicle>& car : placed_)
    if (car && car->IA && !car->ATV) {
      car->IA = false;
      car->object().setActive(false);
    }
  return "";
}

// The lane point nearest `at`, among those heading within 60 degrees of `heading` when asked.
SceneObject* TrafficStart::nearestLanePoint(const Vec3& at, float heading, bool useHeading) const {
  Nearest<SceneObject> nearest;
  for (const Ref<SceneObject>& p : lanePoints) {
    if (!p) continue;
    // The difference goes the short way round: headings of 350 and 10 degrees are 20 apart, not
    // 340, and pass.
    if (useHeading && std::fabs(Mathf::deltaAngle(p->eulerAngles().y, heading)) > 60.0f) continue;
    nearest.offer(p.get(), (p->position() - at).sqrMagnitude());
  }
  return nearest.best;
}

std::string TrafficStart::placeAiCar(const nlohmann::json& args) {
  SceneObject* point = nullptr;
  DebugArgs a("placeAiCar", args, {"near", "position", "heading"});
  const bool useHeading = a.has("heading");
  const float heading = a.number("heading", -360, 360, 0.0f);
  if (!a.has("near") && !a.has("position")) a.refuse("give \"near\" (a waypoint's name) or \"position\" [x, y, z]");
  const std::string near = a.text("near", "");
  const Vec3 at = a.has("near") ? Vec3{} : a.point("position");
  if (!a.ok()) return a.error();
  if (!near.empty()) {
    SceneObject* named = scene().findByName(near);
    if (!named) return "placeAiCar: no object named \"" + near + "\"";
    // A named waypoint is used as it is, whatever heading was given; any other object only lends
    // its position to the search.
    point = named->get<Waypoint>() ? named : nearestLanePoint(named->position(), heading, useHeading);
  } else {
    point = nearestLanePoint(at, heading, useHeading);
  }
  if (!point) return "placeAiCar: no lane point found there";
  Pool* pool = carPoolOf(scene());
  if (!pool) return "placeAiCar: the scene has no vehicle pool";
  if (!placeOnLane(*pool, *point)) return "placeAiCar: every pooled car is in use";
  return "";
}
