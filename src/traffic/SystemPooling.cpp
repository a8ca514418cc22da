#include "traffic/SystemPooling.h"

#include <nlohmann/json.hpp>

#include "core/ReportProbes.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "traffic/Pool.h"

namespace {

constexpr const char* CountFields[] = {"objects.pedestriansLow", "objects.pedestriansFull", "objects.carsLow",
                                       "objects.buses"};

// A run report shows how many of a kind are about, as the spawners see it; a pool
// without templates has no kind yet, so its field stays empty. Once the pool is gone
// (the scene was left) the probe reads null.
void reportCount(const Component& owner, const char* field, const Ref<Pool>& pool) {
  if (!pool || pool->kindTag().empty()) return;
  ReportProbes::add(owner, field, [pool]() -> nlohmann::json {
    if (!pool) return nullptr;
    return pool->LowCount;
  });
}

}  // namespace

SystemPooling* SystemPooling::ofMainCamera(const Scene& scene) {
  SceneObject* cam = scene.mainCamera();
  return cam ? cam->get<SystemPooling>() : nullptr;
}

void SystemPooling::onCreate() {
  reportCount(*this, CountFields[0], PoolNpcLow);
  reportCount(*this, CountFields[1], PoolNpc);
  reportCount(*this, CountFields[2], PoolVehicle);
  reportCount(*this, CountFields[3], PoolBus);
}
