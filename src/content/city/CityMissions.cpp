#include <cmath>

#include "content/city/CityGeneratorSteps.h"

namespace {

int nearestWalkPoint(const CityPlan& plan, const Vec3& to) {
  int best = 0;
  float bestDistance = 1e18f;
  for (int i = 0; i < static_cast<int>(plan.walkPoints.size()); ++i)
    if (float d = (plan.walkPoints[i].position - to).sqrMagnitude(); d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  return best;
}

int nextRoadPoint(const RoadPoint& p, CityRandom& rng) {
  int pick = rng.range(0, 2);
  if (pick == 1 && p.left >= 0) return p.left;
  if (pick == 2 && p.right >= 0) return p.right;
  return p.forward;
}

}  // namespace

// Each mission starts on a sidewalk and runs along a random drive, a checkpoint about
// every 90 m of road.
void planMissions(CityPlan& plan, CityRandom& rng) {
  const int missions = 3, checkpoints = 4;
  const float every = 90;
  for (int m = 0; m < missions; ++m) {
    int at = rng.range(0, static_cast<int>(plan.roadPoints.size()) - 1);
    Mission mission;
    mission.start = plan.walkPoints[nearestWalkPoint(plan, plan.roadPoints[at].position)].position;
    float driven = 0;
    while (static_cast<int>(mission.checkpoints.size()) < checkpoints) {
      int next = nextRoadPoint(plan.roadPoints[at], rng);
      if (next < 0) break;
      driven += Vec3::distance(plan.roadPoints[at].position, plan.roadPoints[next].position);
      at = next;
      if (driven >= every && plan.roadPoints[at].junction < 0) {
        mission.checkpoints.push_back(plan.roadPoints[at].position);
        driven = 0;
      }
    }
    plan.missions.push_back(mission);
  }
}
