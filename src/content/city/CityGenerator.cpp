/*
 * Runs the generator's steps over one plan with one shared rng, so an extra draw in one step
 * changes what the later ones draw.
 */
#include "content/city/CityGenerator.h"

#include "content/city/CityGeneratorSteps.h"
#include "content/city/CityLedges.h"

CityPlan generateCity(std::uint64_t seed, const CityParams& params) {
  CityPlan plan;
  plan.seed = seed;
  plan.params = params;
  CityRandom rng(seed);
  layOutStreets(plan, rng);
  placeBuildings(plan, rng);
  buildRoadNetwork(plan);
  buildWalkNetwork(plan);
  placeMarkers(plan, rng);
  placeClimbables(plan);
  planMissions(plan, rng);
  return plan;
}
