#include <cmath>

#include "content/city/CityGeneratorSteps.h"

namespace {

int turnRight(int h) { return (h + 1) % 4; }
int turnLeft(int h) { return (h + 3) % 4; }
int opposite(int h) { return (h + 2) % 4; }

// Lanes end and start just outside the junction box, past the crosswalks. Cars held at
// the last point stop 7 m short of it: right before the crosswalk.
float laneEnd(const CityPlan& plan) { return plan.halfRoad() + 1.0f; }
float stopLine(const CityPlan& plan) { return plan.halfCorridor() + 3.5f; }

void makeJunctions(CityPlan& plan) {
  const int cols = static_cast<int>(plan.streetX.size()), rows = static_cast<int>(plan.streetZ.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Junction j;
      j.position = {plan.streetX[c], 0, plan.streetZ[r]};
      j.column = c;
      j.row = r;
      j.legs = {r + 1 < rows, c + 1 < cols, r > 0, c > 0};
      j.signalled = j.legCount() >= 3;
      plan.junctions.push_back(j);
    }
}

int neighbour(const CityPlan& plan, int junction, int heading) {
  const Junction& j = plan.junctions[junction];
  static const int dc[4] = {0, 1, 0, -1}, dr[4] = {1, 0, -1, 0};
  return plan.junctionIndex(j.column + dc[heading], j.row + dr[heading]);
}

// One lane from a junction to its neighbour, points evenly spaced between the two boxes.
void layLane(CityPlan& plan, int from, int heading) {
  int to = neighbour(plan, from, heading);
  Vec3 dir = headingVector(static_cast<Heading>(heading));
  Vec3 offset = rightOf(dir) * (plan.params.laneWidth * 0.5f);
  Vec3 a = plan.junctions[from].position + dir * laneEnd(plan) + offset;
  Vec3 b = plan.junctions[to].position - dir * laneEnd(plan) + offset;
  float length = Vec3::distance(a, b);
  int steps = std::max(1, static_cast<int>(std::ceil(length / plan.params.pointSpacing)));
  int first = static_cast<int>(plan.roadPoints.size());
  for (int k = 0; k <= steps; ++k) {
    RoadPoint p;
    p.position = Vec3::lerpUnclamped(a, b, static_cast<float>(k) / steps);
    p.yaw = yawOf(dir);
    if (k < steps) p.forward = first + k + 1;
    p.brake = steps >= 2 && k == steps - 1;
    plan.roadPoints.push_back(p);
  }
  int last = static_cast<int>(plan.roadPoints.size()) - 1;
  plan.roadPoints[last].junction = to;
  plan.junctions[from].exit[heading] = first;
  plan.junctions[to].approach[opposite(heading)] = last;
}

// Straight on where the street goes on; at a T or a corner the only way becomes forward,
// the right turn first, so the outer ring closes on forward links alone.
void linkApproach(CityPlan& plan, const Junction& j, int fromLeg) {
  int travel = opposite(fromLeg);
  RoadPoint& p = plan.roadPoints[j.approach[fromLeg]];
  int straight = j.exit[travel], right = j.exit[turnRight(travel)], left = j.exit[turnLeft(travel)];
  if (straight >= 0) {
    p.forward = straight;
    p.right = right;
    p.left = left;
  } else if (right >= 0) {
    p.forward = right;
    p.left = left;
  } else {
    p.forward = left;
  }
}

void placeLightHeads(CityPlan& plan, Junction& j) {
  for (int leg = 0; leg < 4; ++leg) {
    Vec3 out = headingVector(static_cast<Heading>(leg));
    Vec3 travel = out * -1.0f;
    j.lightHeads[leg] = j.position + out * stopLine(plan) + rightOf(travel) * (plan.halfRoad() + 0.6f);
  }
}

// Clockwise round the outer streets: north up the west side, east along the north side,
// and so on; every point of it forward-links to the next.
void traceBusLoop(CityPlan& plan) {
  const int cols = static_cast<int>(plan.streetX.size()), rows = static_cast<int>(plan.streetZ.size());
  int at = plan.junctionIndex(0, 0);
  const int legs[4] = {0, 1, 2, 3};
  const int lengths[4] = {rows - 1, cols - 1, rows - 1, cols - 1};
  for (int side = 0; side < 4; ++side)
    for (int step = 0; step < lengths[side]; ++step) {
      int p = plan.junctions[at].exit[legs[side]];
      while (p >= 0) {
        plan.busLoop.push_back(p);
        if (plan.roadPoints[p].junction >= 0) break;
        p = plan.roadPoints[p].forward;
      }
      at = neighbour(plan, at, legs[side]);
    }
}

}  // namespace

void buildRoadNetwork(CityPlan& plan) {
  makeJunctions(plan);
  for (int j = 0; j < static_cast<int>(plan.junctions.size()); ++j)
    for (int h = 0; h < 4; ++h)
      if (plan.junctions[j].legs[h]) layLane(plan, j, h);
  for (Junction& j : plan.junctions) {
    for (int leg = 0; leg < 4; ++leg)
      if (j.legs[leg]) linkApproach(plan, j, leg);
    placeLightHeads(plan, j);
  }
  traceBusLoop(plan);
}
