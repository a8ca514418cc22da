#include "content/traffic/CityTraffic.h"

#include <algorithm>
#include <vector>

#include "content/city/CityPlan.h"
#include "content/city/CitySceneBuilder.h"
#include "content/traffic/LaneGuide.h"
#include "content/traffic/TrafficLightPosts.h"
#include "core/math/Quat.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "traffic/BrakeArea.h"
#include "traffic/Pool.h"
#include "traffic/TrafficMonitor.h"
#include "traffic/TrafficStart.h"

namespace {
constexpr int StartCars = 12;
constexpr float StartSpacing = 30.0f;   // m at least between two start cars
constexpr float ClearOfPlayer = 60.0f;  // m around the player's start kept free of them: the parked cars there are nearer
constexpr float BrakeAhead = 9.0f;      // m before the last lane point where a tight turn's brake area sits

// Corners and the stems of T junctions: the lane's only way on is a turn.
bool turnsAhead(const CityPlan& plan, const RoadPoint& p) {
  if (p.junction < 0 || p.forward < 0) return false;
  const RoadPoint& next = plan.roadPoints[static_cast<std::size_t>(p.forward)];
  return std::fabs(Mathf::deltaAngle(p.yaw, next.yaw)) > 45.0f;
}

void buildBrakeAreas(Scene& scene, const CityPlan& plan) {
  SceneObject& group = scene.create("Brake Areas");
  for (const RoadPoint& p : plan.roadPoints) {
    if (!turnsAhead(plan, p)) continue;
    const Quat facing = Quat::euler(0, p.yaw, 0);
    SceneObject& o = scene.create("BrakeArea", &group);
    o.setPositionAndRotation(p.position - facing * Vec3::forward() * BrakeAhead + Vec3{0, 0.8f, 0}, facing);
    o.setTag("brakearea");
    o.add<CollisionShape>().setBox({plan.params.laneWidth - 0.5f, 1.6f, 3.0f}).isTrigger = true;
    o.add<BrakeArea>();
  }
}

// Mid-street points near the start first, spaced so the cars do not start in each other.
std::vector<Ref<SceneObject>> startPoints(const CityPlan& plan, const CityObjects& objects) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(plan.roadPoints.size()); ++i) {
    const RoadPoint& p = plan.roadPoints[static_cast<std::size_t>(i)];
    if (p.junction < 0 && !p.brake && p.forward >= 0 && (p.position - plan.PosZero).magnitude() > ClearOfPlayer)
      order.push_back(i);
  }
  auto nearer = [&plan](int a, int b) {
    return (plan.roadPoints[static_cast<std::size_t>(a)].position - plan.PosZero).sqrMagnitude() <
           (plan.roadPoints[static_cast<std::size_t>(b)].position - plan.PosZero).sqrMagnitude();
  };
  std::stable_sort(order.begin(), order.end(), nearer);
  std::vector<Ref<SceneObject>> out;
  std::vector<Vec3> taken;
  for (int i : order) {
    const Vec3& at = plan.roadPoints[static_cast<std::size_t>(i)].position;
    bool free = true;
    for (const Vec3& t : taken) free = free && (t - at).magnitude() >= StartSpacing;
    if (!free) continue;
    taken.push_back(at);
    out.emplace_back(objects.roadPoints[static_cast<std::size_t>(i)]);
  }
  return out;
}

// The ring from the point nearest the start, in driving order.
std::vector<Ref<SceneObject>> busStart(const CityPlan& plan, const CityObjects& objects) {
  std::vector<Ref<SceneObject>> out;
  if (plan.busLoop.empty()) return out;
  std::size_t first = 0;
  float best = 1e30f;
  for (std::size_t k = 0; k < plan.busLoop.size(); ++k) {
    const RoadPoint& p = plan.roadPoints[static_cast<std::size_t>(plan.busLoop[k])];
    const float d = (p.position - plan.PosZero).sqrMagnitude();
    if (p.junction < 0 && !p.brake && d < best) {
      best = d;
      first = k;
    }
  }
  for (std::size_t k = 0; k < plan.busLoop.size(); ++k)
    out.emplace_back(objects.roadPoints[static_cast<std::size_t>(plan.busLoop[(first + k) % plan.busLoop.size()])]);
  return out;
}

Pool& startPool(Scene& scene, const char* name, std::vector<Pool::Template> templates, int amount) {
  SceneObject& o = scene.create(name);
  o.setPosition(scene.mainCamera() ? scene.mainCamera()->position() : Vec3{});
  auto& pool = o.add<Pool>();
  pool.prefix = "Cars/";
  pool.obj = std::move(templates);
  pool.amount = amount;
  return pool;
}

}  // namespace

void buildCityTraffic(Scene& scene, const CityPlan& plan, const CityObjects& objects) {
  Scene::BuildScope scope(scene);
  for (std::size_t i = 0; i < plan.junctions.size(); ++i)
    if (plan.junctions[i].signalled) buildJunctionLights(*objects.junctions[i], plan.junctions[i], plan, objects);
  buildBrakeAreas(scene, plan);

  SceneObject& traffic = scene.create("Traffic");
  auto& start = traffic.add<TrafficStart>();
  start.cars = StartCars;
  // The spawners fill the streets; the fixed start traffic only comes on request.
  start.atStart = false;
  start.carPoints = startPoints(plan, objects);
  start.busPoints = busStart(plan, objects);
  for (SceneObject* p : objects.roadPoints) start.lanePoints.emplace_back(p);
  // The start cars and the debug command's cars are full cars of their own pools; their
  // drivers come from the driver-figure pool like every AI car's.
  start.fullCarPool = &startPool(scene, "PoolStartCars", {{"Sedan", ""}, {"Hatch", ""}, {"Van", ""}}, StartCars + 4);
  start.fullBusPool = &startPool(scene, "PoolStartBus", {{"Bus", ""}}, 1);
  traffic.add<TrafficMonitor>().start = &start;
  auto& guide = traffic.add<LaneGuide>();
  for (SceneObject* p : objects.roadPoints) guide.points.emplace_back(p);
}
