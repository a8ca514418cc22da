/*
 * Holds one set of running totals for the whole program and publishes them to the run report. The
 * probes read the totals at the moment they are called, so they need no new registration after a
 * reset.
 */
#include "traffic/SpawnStats.h"

#include <nlohmann/json.hpp>

#include "core/ReportProbes.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "vehicles/Vehicle.h"

SpawnStats& SpawnStats::get() {
  static SpawnStats stats;
  return stats;
}

// Assigns over the one object in place, so references taken from get() stay valid and see the
// zeros.
void SpawnStats::reset() { get() = SpawnStats{}; }

void SpawnStats::registerProbes(SceneObject& anchor) {
  // The probe keeps a Ref, not a plain reference, so that it can report null once the anchor is
  // gone.
  Ref<SceneObject> in(anchor);
  ReportProbes::add("spawn.fullCars", [] { return nlohmann::json(Vehicle::trafficCount()); });
  ReportProbes::add("spawn.liveObjects", [in]() -> nlohmann::json {
    if (!in) return nullptr;
    return in->scene().liveObjectCount();
  });
  ReportProbes::add("spawn.carsLow", [] {
    const SpawnStats& s = get();
    return nlohmann::json{{"cars", s.carsLow}, {"buses", s.busesLow}};
  });
  ReportProbes::add("spawn.walkersLow", [] { return nlohmann::json(get().walkersLow); });
  ReportProbes::add("spawn.handedOver", [] {
    const SpawnStats& s = get();
    return nlohmann::json{{"cars", s.carsHandedOver},
                          {"carsDropped", s.carsDropped},
                          {"carsVanished", s.carsVanished},
                          {"walkers", s.walkersHandedOver},
                          {"drivers", s.driversSwapped}};
  });
  ReportProbes::add("spawn.retired", [] {
    const SpawnStats& s = get();
    return nlohmann::json{{"cars", s.carsRetired}, {"turnedBack", s.carsTurnedBack}};
  });
}
