#include "content/traffic/CitySpawners.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityPlan.h"
#include "content/city/CitySceneBuilder.h"
#include "content/vehicles/ParkedCars.h"
#include "core/math/Nearest.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/InstanceNPC.h"
#include "traffic/CameraTour.h"
#include "traffic/InstanceVehicle.h"
#include "traffic/SpawnStats.h"
#include "pedestrians/ViewCensus.h"

namespace {
float density_ = 1.0f;
constexpr float WalkArea = 6.0f;       // m of sidewalk ahead of a walker spawner
constexpr float WalkHalfWidth = 0.8f;  // m to each side
}  // namespace

float crowdDensity() { return density_; }
void setCrowdDensity(float density) { density_ = std::max(0.05f, density); }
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

void buildCitySpawners(Scene& scene, const CityPlan& plan, const CityObjects& objects) {
  Scene::BuildScope scope(scene);
  SpawnStats::reset();
  SceneObject& spawners = scene.create("Spawners");
  SpawnStats::registerProbes(spawners);
  spawners.add<ViewCensus>();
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
}
