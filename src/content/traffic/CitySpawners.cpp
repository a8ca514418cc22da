#include "content/traffic/CitySpawners.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityPlan.h"
#include "content/city/CitySceneBuilder.h"
#include "content/vehicles/ParkedCars.h"
#include "core/math/Nearest.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/math/Quat.h"
#include "pedestrians/InstanceNPC.h"
#include "traffic/WAY_NPC.h"
#include "traffic/Waypoint.h"
#include "traffic/CameraTour.h"
#include "traffic/InstanceVehicle.h"
#include "traffic/SpawnStats.h"
#include "traffic/LowTrafficGrid.h"
#include "traffic/SpawnerIndex.h"
#include "pedestrians/ViewCensus.h"

namespace {
float density_ = 1.0f;
bool quiet_ = false;
constexpr float WalkArea = 6.0f;       // m of sidewalk ahead of a walker spawner
constexpr float WalkHalfWidth = 0.8f;  // m to each side
}  // namespace

float crowdDensity() { return density_; }
void setCrowdDensity(float density) { density_ = std::max(0.05f, density); }
bool quietStreets() { return quiet_; }
void setQuietStreets(bool quiet) { quiet_ = quiet; }
int scaledPoolSize(int size) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * density_))); }

namespace {
// The tour starts on the lane point nearest the camera.
void startTour(Scene& scene, const CityObjects& objects) {
  SceneObject* cam = scene.mainCamera();
  if (!cam || objects.roadPoints.empty()) return;
  Nearest<SceneObject> nearest;
  for (SceneObject* p : objects.roadPoints) nearest.offer(p, (p->position() - cam->position()).sqrMagnitude());
  cam->add<CameraTour>().target = nearest.best;
}
}  // namespace

namespace {
// Metres of lane and of sidewalk from one spawner of the street to the next at density 1.
// Every spawner keeps its own odds and waits, so the streets fill in proportion to how
// many there are, and the density packs them closer (a lower one spreads them out).
constexpr float CarSpawnerGap = 3.0f, NarrowestCarGap = 0.75f;
constexpr float WalkSpawnerGap = 5.0f, NarrowestWalkGap = 1.25f;

float spawnerGap(float gap, float narrowest) { return std::max(narrowest, gap / density_); }

// A car spawner on the lane at `at`, facing along it; what it places drives on to `next`.
void laneSpawner(Scene& scene, SceneObject& parent, const Vec3& at, float yaw, SceneObject& next) {
  SceneObject& o = scene.create("LaneSpawner", &parent);
  o.setPositionAndRotation(at, Quat::euler(0, yaw, 0));
  o.add<Waypoint>()._forward = &next;
  o.add<InstanceVehicle>();
}

// Car spawners all along every street's lanes, from the junction's exit up to the next
// junction's approach, `gap` apart.
void addLaneSpawners(Scene& scene, SceneObject& parent, const CityPlan& plan, const CityObjects& objects) {
  const float gap = spawnerGap(CarSpawnerGap, NarrowestCarGap);
  for (const Junction& j : plan.junctions)
    for (int e : j.exit) {
      float along = 0;
      for (int p = e; p >= 0;) {
        const RoadPoint& a = plan.roadPoints[static_cast<std::size_t>(p)];
        if (a.junction >= 0 || a.forward < 0) break;
        const RoadPoint& b = plan.roadPoints[static_cast<std::size_t>(a.forward)];
        const Vec3 step = b.position - a.position;
        const float length = step.magnitude();
        for (float t = std::ceil(along / gap) * gap - along; t < length; t += gap)
          laneSpawner(scene, parent, a.position + step * (t / length), a.yaw,
                      *objects.roadPoints[static_cast<std::size_t>(a.forward)]);
        along += length;
        p = a.forward;
      }
    }
}

// A walker spawner on the sidewalk between two walk points, facing along the walk; its
// walkers go on to `ahead` or back to `behind`.
void walkSpawner(Scene& scene, SceneObject& parent, const Vec3& at, SceneObject& ahead, SceneObject& behind) {
  SceneObject& o = scene.create("WalkSpawner", &parent);
  Vec3 dir = ahead.position() - behind.position();
  dir.y = 0;
  o.setPositionAndRotation(at, Quat::lookRotation(dir, Vec3::up()));
  auto& way = o.add<WAY_NPC>();
  way.way1 = &ahead;
  way.way2 = &behind;
  auto& spawner = o.add<InstanceNPC>();
  spawner.difVertical = WalkArea;
  spawner.difHorizontal = WalkHalfWidth;
}

// Walker spawners all along every block's sidewalk ring, `gap` apart.
void addWalkSpawners(Scene& scene, SceneObject& parent, const CityPlan& plan, const CityObjects& objects) {
  const float gap = spawnerGap(WalkSpawnerGap, NarrowestWalkGap);
  for (const WalkChain& c : plan.walkChains) {
    if (!c.closed) continue;
    float along = 0;
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      const int a = c.points[k], b = c.points[(k + 1) % c.points.size()];
      const Vec3 from = plan.walkPoints[static_cast<std::size_t>(a)].position;
      const Vec3 step = plan.walkPoints[static_cast<std::size_t>(b)].position - from;
      const float length = step.magnitude();
      if (length < 0.01f) continue;
      for (float t = std::ceil(along / gap) * gap - along; t < length; t += gap)
        walkSpawner(scene, parent, from + step * (t / length), *objects.walkPoints[static_cast<std::size_t>(b)],
                    *objects.walkPoints[static_cast<std::size_t>(a)]);
      along += length;
    }
  }
}
}  // namespace

void buildCitySpawners(Scene& scene, const CityPlan& plan, const CityObjects& objects) {
  Scene::BuildScope scope(scene);
  SpawnStats::reset();
  SceneObject& spawners = scene.create("Spawners");
  SpawnStats::registerProbes(spawners);
  spawners.add<ViewCensus>();
  // On quiet streets the spawners have no index to visit them: they never place anything.
  if (!quiet_) spawners.add<SpawnerIndex>();
  spawners.add<LowTrafficGrid>();
  if (CameraTour::requested) startTour(scene, objects);
  const std::vector<const SpawnerPlace*> parkedAtStart = startParkingPlaces(plan);
  const std::size_t n = std::min(plan.spawners.size(), objects.spawners.size());
  for (std::size_t i = 0; i < n; ++i) {
    const SpawnerPlace& place = plan.spawners[i];
    SceneObject& o = *objects.spawners[i];
    if (std::find(parkedAtStart.begin(), parkedAtStart.end(), &place) != parkedAtStart.end()) continue;
    switch (place.kind) {
      case SpawnerKind::Car:
      case SpawnerKind::Bus:
      case SpawnerKind::Parked: {
        InstanceVehicle* spawner = o.get<InstanceVehicle>();
        if (!spawner) spawner = &o.add<InstanceVehicle>();
        spawner->bus = spawner->bus || place.kind == SpawnerKind::Bus;
        spawner->parked = place.kind == SpawnerKind::Parked;
        break;
      }
      case SpawnerKind::Walker:
      case SpawnerKind::StandingWalker: {
        if (o.get<InstanceNPC>()) break;
        auto& spawner = o.add<InstanceNPC>();
        spawner.difVertical = WalkArea;
        spawner.difHorizontal = WalkHalfWidth;
        spawner.Stopped = place.kind == SpawnerKind::StandingWalker;
        break;
      }
    }
  }
  addLaneSpawners(scene, spawners, plan, objects);
  addWalkSpawners(scene, spawners, plan, objects);
}
