#include <cmath>
#include <utility>
#include <vector>

#include "content/city/CityGeneratorSteps.h"

namespace {

constexpr int Missions = 3;
constexpr float CitySpeed = 12.5f;   // m/s a fair driver keeps between junctions
constexpr float TurnCost = 1.5f;     // s a turn at a junction costs on top
constexpr float Margin = 0.5f;       // s of slack per leg
constexpr float FirstLeg = 75.0f;    // m to the first checkpoint: the start's 10 s must do
constexpr int MaxSteps = 4000;       // lane points walked before a route gives up

// At a junction a route turns about half the time, where the street allows.
int nextRoadPoint(const RoadPoint& p, CityRandom& rng, bool& turned) {
  turned = false;
  if (p.junction < 0) return p.forward;
  const int pick = rng.range(0, 3);
  if (pick == 1 && p.left >= 0) return turned = true, p.left;
  if (pick == 2 && p.right >= 0) return turned = true, p.right;
  if (p.forward >= 0) return p.forward;
  turned = true;  // a street that ends here turns whichever way it can
  return p.left >= 0 ? p.left : p.right;
}

float roundToHalf(float seconds) { return std::ceil(seconds * 2.0f) / 2.0f; }

// A mid-street lane point away from the city's edge, so a route has room to turn.
int pickStart(const CityPlan& plan, CityRandom& rng) {
  const float inset = 60.0f;
  for (int tries = 0; tries < 200; ++tries) {
    const int at = rng.range(0, static_cast<int>(plan.roadPoints.size()) - 1);
    const RoadPoint& p = plan.roadPoints[at];
    if (p.junction < 0 && p.forward >= 0 && p.position.x > plan.bounds.minX + inset &&
        p.position.x < plan.bounds.maxX - inset && p.position.z > plan.bounds.minZ + inset &&
        p.position.z < plan.bounds.maxZ - inset)
      return at;
  }
  return 0;
}

Mission planMission(const CityPlan& plan, CityRandom& rng) {
  int at = pickStart(plan, rng);
  Mission mission;
  mission.start = plan.roadPoints[at].position;
  mission.startYaw = plan.roadPoints[at].yaw;
  const int checkpoints = rng.range(5, 7);
  float leg = FirstLeg, driven = 0;
  int turns = 0;
  std::vector<Vec3> route{mission.start};
  std::vector<float> legTimes;  // s a fair driver needs for each leg
  for (int step = 0; step < MaxSteps && static_cast<int>(mission.checkpoints.size()) < checkpoints; ++step) {
    bool turned = false;
    const int next = nextRoadPoint(plan.roadPoints[at], rng, turned);
    if (next < 0) break;
    driven += Vec3::distance(plan.roadPoints[at].position, plan.roadPoints[next].position);
    turns += turned;
    at = next;
    route.push_back(plan.roadPoints[at].position);
    if (driven >= leg && plan.roadPoints[at].junction < 0) {
      mission.checkpoints.push_back(plan.roadPoints[at].position);
      legTimes.push_back(roundToHalf(driven / CitySpeed + turns * TurnCost + Margin));
      mission.legs.push_back(route);
      route.assign(1, plan.roadPoints[at].position);
      driven = 0;
      turns = 0;
      leg = static_cast<float>(rng.range(110, 170));
    }
  }
  // A checkpoint's seconds pay for the leg after it; the start's ten pay for the first.
  for (std::size_t i = 0; i < legTimes.size(); ++i) mission.add.push_back(i + 1 < legTimes.size() ? legTimes[i + 1] : 0.0f);
  return mission;
}

// A start point on another mission's way would restart the clock under the driver.
constexpr float StartClearance = 15.0f;  // m

bool passesNear(const Mission& m, const Vec3& point) {
  for (const auto& leg : m.legs)
    for (const Vec3& p : leg)
      if (Vec3::distance(p, point) < StartClearance) return true;
  return false;
}

bool keepsClear(const Mission& candidate, const std::vector<Mission>& others) {
  if (candidate.checkpoints.size() < 4) return false;
  for (const Mission& o : others)
    if (passesNear(candidate, o.start) || passesNear(o, candidate.start)) return false;
  return true;
}

}  // namespace

// Each mission starts in a lane and follows a drive with turns at junctions: a checkpoint
// every 110-170 m of road, five to seven in all, the last one the finish. Each gives the
// seconds a car at city speed needs for the next leg, and a little more.
void planMissions(CityPlan& plan, CityRandom& rng) {
  for (int m = 0; m < Missions; ++m) {
    Mission mission = planMission(plan, rng);
    for (int tries = 0; tries < 60 && !keepsClear(mission, plan.missions); ++tries) mission = planMission(plan, rng);
    plan.missions.push_back(std::move(mission));
  }
}
