#include "traffic/TrafficStart.h"

#include <cmath>

#include "core/DebugCommands.h"
#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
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

bool readVec3(const nlohmann::json& v, Vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const auto& c : v)
    if (!c.is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  return true;
}
}  // namespace

Vehicle* TrafficStart::placeOnLane(Pool& pool, SceneObject& point) {
  const Waypoint* w = point.get<Waypoint>();
  Ref<SceneObject> copy = pool.GetInstance();
  if (!copy) return nullptr;
  Vehicle* car = copy->get<Vehicle>();
  if (!car) {
    copy->setActive(false);
    return nullptr;
  }
  copy->setPositionAndRotation(point.position() + Vec3{0, DropHeight, 0}, point.rotation());
  if (car->rb) {
    car->rb->velocity = {};
    car->rb->angularVelocity = {};
    car->rb->wakeUp();
  }
  car->IA = true;
  car->ATV = false;
  car->atvStopTraffic = false;
  car->target = w && w->_forward ? w->_forward : Ref<SceneObject>(&point);
  car->distance = 1e6f;
  if (seatDriver) seatDriver(*car);
  placed_.emplace_back(car);
  return car;
}

void TrafficStart::onStart() {
  DebugCommands::add("placeAiCar", [this](const nlohmann::json& args) { return placeAiCar(args); });
  DebugCommands::add("clearAiCars", [this](const nlohmann::json&) { return clearAiCars(); });
  SystemPooling* pooling = SystemPooling::ofMainCamera(scene());
  if (!pooling) return;
  int made = 0;
  for (Ref<SceneObject>& p : carPoints)
    if (made < cars && p && pooling->PoolVehicle && placeOnLane(*pooling->PoolVehicle, *p)) ++made;
  made = 0;
  for (Ref<SceneObject>& p : busPoints) {
    if (made >= buses || !p || !pooling->PoolBus) break;
    if (Vehicle* bus = placeOnLane(*pooling->PoolBus, *p)) {
      bus->bus = true;
      ++made;
    }
  }
}

void TrafficStart::onDestroy() {
  DebugCommands::remove("placeAiCar");
  DebugCommands::remove("clearAiCars");
}

// Every AI car this component placed goes back to its pool.
std::string TrafficStart::clearAiCars() {
  for (Ref<Vehicle>& car : placed_)
    if (car && car->IA && !car->ATV) {
      car->IA = false;
      car->object().setActive(false);
    }
  return "";
}

// The lane point nearest `at`, among those heading within 60 degrees of `heading` when asked.
SceneObject* TrafficStart::nearestLanePoint(const Vec3& at, float heading, bool useHeading) const {
  SceneObject* best = nullptr;
  float bestDistance = 1e30f;
  for (const Ref<SceneObject>& p : lanePoints) {
    if (!p) continue;
    if (useHeading && std::fabs(Mathf::deltaAngle(p->eulerAngles().y, heading)) > 60.0f) continue;
    const float d = (p->position() - at).sqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = p.get();
    }
  }
  return best;
}

std::string TrafficStart::placeAiCar(const nlohmann::json& args) {
  SceneObject* point = nullptr;
  const bool useHeading = args.contains("heading");
  if (useHeading && !args["heading"].is_number()) return "placeAiCar: \"heading\" must be a number of degrees";
  const float heading = useHeading ? args["heading"].get<float>() : 0.0f;
  if (args.contains("near")) {
    if (!args["near"].is_string()) return "placeAiCar: \"near\" must be a waypoint's name";
    SceneObject* named = scene().findByName(args["near"].get<std::string>());
    if (!named) return "placeAiCar: no object named \"" + args["near"].get<std::string>() + "\"";
    point = named->get<Waypoint>() ? named : nearestLanePoint(named->position(), heading, useHeading);
  } else if (args.contains("position")) {
    Vec3 at;
    if (!readVec3(args["position"], at)) return "placeAiCar: \"position\" must be [x, y, z] in metres";
    point = nearestLanePoint(at, heading, useHeading);
  } else {
    return "placeAiCar: give \"near\" (a waypoint's name) or \"position\" [x, y, z]";
  }
  if (!point) return "placeAiCar: no lane point found there";
  SystemPooling* pooling = SystemPooling::ofMainCamera(scene());
  if (!pooling || !pooling->PoolVehicle) return "placeAiCar: the scene has no vehicle pool";
  if (!placeOnLane(*pooling->PoolVehicle, *point)) return "placeAiCar: every pooled car is in use";
  return "";
}
