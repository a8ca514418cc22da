#include "traffic/SpawnStats.h"

#include <nlohmann/json.hpp>

#include "core/ReportProbes.h"

SpawnStats& SpawnStats::get() {
  static SpawnStats stats;
  return stats;
}

void SpawnStats::reset() { get() = SpawnStats{}; }

void SpawnStats::registerProbes() {
  ReportProbes::add("spawn.carsLow", [] {
    const SpawnStats& s = get();
    return nlohmann::json{{"cars", s.carsLow}, {"buses", s.busesLow}};
  });
  ReportProbes::add("spawn.walkersLow", [] { return nlohmann::json(get().walkersLow); });
  ReportProbes::add("spawn.handedOver", [] {
    const SpawnStats& s = get();
    return nlohmann::json{{"cars", s.carsHandedOver},
                          {"carsDropped", s.carsDropped},
                          {"walkers", s.walkersHandedOver},
                          {"drivers", s.driversSwapped}};
  });
  ReportProbes::add("spawn.retired", [] {
    const SpawnStats& s = get();
    return nlohmann::json{{"cars", s.carsRetired}, {"turnedBack", s.carsTurnedBack}};
  });
}
