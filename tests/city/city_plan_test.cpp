/*
 * Checks that a generated city works as a network of roads, sidewalks, buildings and missions,
 * using the plan data alone. The fixture generates the plan anew for each test and seed. The tests
 * then search its links as graphs, ask a ground lookup what lies under a point, and compare links
 * that must agree from both ends. Links are indices into the plan's own arrays, and a negative one
 * means there is no link. The last test compares whole cities by a digest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <vector>

#include "content/city/CityDirections.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityGround.h"

namespace {

// Breadth-first search that returns which of the count nodes can be reached. A node is marked when
// it is queued, not when it is taken out, so it enters the queue at most once even on a ring.
// Links are used as indices unchecked, so negative ones must be filtered out beforehand.
std::vector<bool> reachable(int count, int from, const std::vector<std::vector<int>>& next) {
  std::vector<bool> seen(count, false);
  std::queue<int> open;
  open.push(from);
  seen[from] = true;
  while (!open.empty()) {
    int at = open.front();
    open.pop();
    for (int n : next[at])
      if (!seen[n]) {
        seen[n] = true;
        open.push(n);
      }
  }
  return seen;
}

// Turns the three links of each road point into neighbour lists and drops the missing ones.
// Reversed swaps the ends: a link from 3 to 8 puts 3 in the list of 8, so a search from a point
// then finds everything that can drive to it.
std::vector<std::vector<int>> roadLinks(const CityPlan& plan, bool reversed) {
  std::vector<std::vector<int>> next(plan.roadPoints.size());
  for (int i = 0; i < static_cast<int>(plan.roadPoints.size()); ++i)
    for (int n : {plan.roadPoints[i].forward, plan.roadPoints[i].left, plan.roadPoints[i].right})
      if (n >= 0) (reversed ? next[n] : next[i]).push_back(reversed ? i : n);
  return next;
}

// The city of several seeds, so a fault that depends on the layout shows up.
class CityPlanTest : public ::testing::TestWithParam<std::uint64_t> {
 protected:
  void SetUp() override { plan = generateCity(GetParam()); }
  CityPlan plan;
};

// Two searches from point 0 are enough. If 0 reaches every point and every point reaches 0, a car
// can get from any point to any other by way of 0.
TEST_P(CityPlanTest, ACarCanGetFromEveryRoadPointToEveryOther) {
  const int n = static_cast<int>(plan.roadPoints.size());
  ASSERT_GT(n, 500);
  auto forward = reachable(n, 0, roadLinks(plan, false));
  auto backward = reachable(n, 0, roadLinks(plan, true));
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(forward[i]) << "road point " << i << " cannot be reached";
    EXPECT_TRUE(backward[i]) << "road point " << i << " leads nowhere back";
  }
}

TEST_P(CityPlanTest, RoadPointsLieOnALaneFacingTheirNextPointAndAreEvenlySpaced) {
  CityGround ground(plan);
  for (const RoadPoint& p : plan.roadPoints) {
    EXPECT_EQ(ground.at(p.position.x, p.position.z), GroundKind::Lane) << p.position.x << "," << p.position.z;
    EXPECT_FALSE(ground.insideBuilding(p.position.x, p.position.z));
    ASSERT_GE(p.forward, 0) << "every lane goes on somewhere";
    // A point tied to a junction is excused from the facing and spacing checks, but it must still
    // lie on a lane, outside buildings, and lead on.
    if (p.junction >= 0) continue;
    Vec3 to = plan.roadPoints[p.forward].position - p.position;
    EXPECT_NEAR(yawOf(to), p.yaw, 0.5f);
    EXPECT_GE(to.magnitude(), 10.0f);
    EXPECT_LE(to.magnitude(), 15.0f);
  }
}

TEST_P(CityPlanTest, JunctionsKnowTheirApproachesTurnsAndCrossings) {
  const int last = static_cast<int>(plan.streetX.size()) - 1;
  for (const Junction& j : plan.junctions) {
    // A corner lies in an outer column and an outer row at once. Only those four places go without
    // signals; junctions along an edge still have them.
    bool corner = (j.column == 0 || j.column == last) && (j.row == 0 || j.row == static_cast<int>(plan.streetZ.size()) - 1);
    EXPECT_EQ(j.signalled, !corner);
    for (int leg = 0; leg < 4; ++leg) {
      // A leg that does not exist must hold -1 as its approach, and nothing else is asked of it.
      if (!j.legs[leg]) {
        EXPECT_EQ(j.approach[leg], -1);
        continue;
      }
      ASSERT_GE(j.approach[leg], 0);
      ASSERT_GE(j.exit[leg], 0);
      ASSERT_GE(j.crossing[leg], 0) << "junction " << j.column << "," << j.row << " leg " << leg;
      const Crossing& c = plan.crossings[j.crossing[leg]];
      ASSERT_GE(c.from, 0);
      ASSERT_GE(c.to, 0);
      // A crossing joins its two sidewalk points through way3 in both directions, so walkers can
      // use it from either side.
      EXPECT_EQ(plan.walkPoints[c.from].way3, c.to);
      EXPECT_EQ(plan.walkPoints[c.to].way3, c.from);
      const RoadPoint& in = plan.roadPoints[j.approach[leg]];
      // The pointer difference is the junction's index in the plan, which its approach point has
      // to name.
      EXPECT_EQ(in.junction, &j - plan.junctions.data());
      // Turns go where they say: left of the car's heading for _left, right for _right.
      Vec3 heading = yawVector(in.yaw);
      // The dot product with the right-hand vector is negative for a point on the left.
      // Multiplying by side makes both cases positive, so one test covers them: a turn must end
      // more than 3 units to its own side.
      for (auto [link, side] : {std::pair{in.left, -1.0f}, std::pair{in.right, 1.0f}})
        if (link >= 0) {
          EXPECT_GT(Vec3::dot(plan.roadPoints[link].position - in.position, rightOf(heading)) * side, 3.0f);
        }
      // Only a full four-way junction must offer both turns. With fewer legs a turn may have
      // nowhere to go.
      if (j.legCount() == 4) {
        EXPECT_GE(in.left, 0);
        EXPECT_GE(in.right, 0);
      }
    }
  }
}

// The links run one way, so the point before a junction is found by searching for the one whose
// forward link is the approach. Points that belong to a junction themselves do not count.
TEST_P(CityPlanTest, CarsAreToldToBrakeBeforeEveryJunction) {
  for (const Junction& j : plan.junctions)
    for (int leg = 0; leg < 4; ++leg) {
      if (!j.legs[leg]) continue;
      int before = -1;
      for (int i = 0; i < static_cast<int>(plan.roadPoints.size()); ++i)
        if (plan.roadPoints[i].forward == j.approach[leg] && plan.roadPoints[i].junction < 0) before = i;
      ASSERT_GE(before, 0);
      EXPECT_TRUE(plan.roadPoints[before].brake);
    }
}

TEST_P(CityPlanTest, TheBusLoopClosesOnForwardLinksAlone) {
  ASSERT_GT(plan.busLoop.size(), 40u);
  int at = plan.busLoop.front();
  // Runs one step past the last index, and the remainder wraps it to 0. With 50 points, step 50
  // must arrive back at the first, which proves the loop closes.
  for (std::size_t k = 1; k <= plan.busLoop.size(); ++k) {
    at = plan.roadPoints[at].forward;
    EXPECT_EQ(at, plan.busLoop[k % plan.busLoop.size()]);
  }
}

TEST_P(CityPlanTest, PedestrianChainsAreClosedOrEndPointingBack) {
  for (int i = 0; i < static_cast<int>(plan.walkPoints.size()); ++i) {
    const WalkPoint& w = plan.walkPoints[i];
    ASSERT_GE(w.way1, 0);
    ASSERT_GE(w.way2, 0);
    // Equal links mark the end of an open chain, where a walker turns round. Elsewhere way1 and
    // way2 work as next and previous, so following one and then the other has to lead back to the
    // same point.
    if (w.way1 == w.way2) {
      const WalkPoint& n = plan.walkPoints[w.way1];
      EXPECT_TRUE(n.way1 == i || n.way2 == i) << "a chain end points at a neighbour that does not know it";
    } else {
      EXPECT_EQ(plan.walkPoints[w.way1].way2, i);
      EXPECT_EQ(plan.walkPoints[w.way2].way1, i);
    }
    if (w.way3 >= 0) {
      EXPECT_EQ(plan.walkPoints[w.way3].way3, i);
    }
  }
  for (const WalkChain& c : plan.walkChains) {
    int at = c.points.front();
    std::size_t steps = 0;
    do {
      at = plan.walkPoints[at].way1;
      // Stops at the start of a ring, at the end of an open chain, or after more steps than the
      // chain has points. That last limit keeps a badly linked chain from looping forever.
      ++steps;
    } while (at != c.points.front() && plan.walkPoints[at].way1 != plan.walkPoints[at].way2 && steps <= c.points.size());
    if (c.closed)
      EXPECT_EQ(at, c.points.front());
    else
      EXPECT_EQ(plan.walkPoints[at].way1, plan.walkPoints[at].way2);
    EXPECT_LE(steps, c.points.size());
  }
}

TEST_P(CityPlanTest, WalkPointsStandWherePeopleCanWalk) {
  CityGround ground(plan);
  for (const WalkPoint& w : plan.walkPoints) {
    GroundKind k = ground.at(w.position.x, w.position.z);
    EXPECT_TRUE(k == GroundKind::Sidewalk || k == GroundKind::Plaza || k == GroundKind::Pier)
        << static_cast<int>(k) << " at " << w.position.x << "," << w.position.z;
  }
}

// Flood the walkable ground from where the boundary puts the player back.
TEST_P(CityPlanTest, EverySpawnerAndLedgeCanBeReachedOnFoot) {
  CityGround ground(plan);
  const GroundRect& b = plan.bounds;
  const int w = static_cast<int>(b.width()), h = static_cast<int>(b.depth());
  // Cells are one unit wide and stored row by row. The fraction is cut off, so a point 2.7 beyond
  // minX falls in column 2. Positions have to lie inside the bounds, since the index is not
  // checked.
  auto cell = [&](const Vec3& p) { return static_cast<int>(p.z - b.minZ) * w + static_cast<int>(p.x - b.minX); };
  std::vector<char> open(static_cast<std::size_t>(w) * h);
  // Each cell is judged by the ground at its centre, hence the half unit.
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) open[z * w + x] = CityGround::walkable(ground.at(b.minX + x + 0.5f, b.minZ + z + 0.5f));
  std::vector<bool> seen(open.size(), false);
  std::queue<int> todo;
  int start = cell(plan.PosZero);
  ASSERT_TRUE(open[start]);
  todo.push(start);
  seen[start] = true;
  while (!todo.empty()) {
    int at = todo.front();
    todo.pop();
    int x = at % w, z = at / w;
    // Diagonal steps are left out, so the flood cannot slip between two blocked cells that touch
    // at a corner.
    for (auto [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      int nx = x + dx, nz = z + dz;
      // Must come before the index is worked out: column -1 would otherwise land at the end of the
      // row before.
      if (nx < 0 || nz < 0 || nx >= w || nz >= h) continue;
      int n = nz * w + nx;
      if (open[n] && !seen[n]) {
        seen[n] = true;
        todo.push(n);
      }
    }
  }
  ASSERT_GT(plan.spawners.size(), 100u);
  for (const SpawnerPlace& s : plan.spawners) EXPECT_TRUE(seen[cell(s.position)]) << s.position.x << "," << s.position.z;
  ASSERT_GT(plan.ledges.size(), 20u);
  for (const Ledge& l : plan.ledges) {
    EXPECT_TRUE(seen[cell(l.foot)]) << l.foot.x << "," << l.foot.z;
    // A ledge's yaw points into its wall, so a step of 0.6 along it has to end inside a building.
    Vec3 wall = l.position + yawVector(l.yaw) * 0.6f;
    EXPECT_TRUE(ground.insideBuilding(wall.x, wall.z)) << "a ledge hangs on a wall";
    EXPECT_GT(l.position.y, 2.4f);
    EXPECT_LT(l.position.y, 3.3f);
  }
}

TEST_P(CityPlanTest, TheCityIsBigEnoughWithPlazasWaterAndVariedBuildings) {
  EXPECT_GE(plan.blocks.size(), 36u);
  EXPECT_GE(plan.streetX.back() - plan.streetX.front(), 450.0f);
  EXPECT_GE(plan.streetZ.back() - plan.streetZ.front(), 450.0f);
  int plazas = 0;
  for (const CityBlock& b : plan.blocks) plazas += b.plaza;
  EXPECT_GE(plazas, 2);
  EXPECT_GT(plan.water.depth(), 20.0f);
  // Start values that the first building replaces. The city then needs both a building below 8 and
  // one above 35.
  float low = 1e9f, high = 0;
  for (const Building& b : plan.buildings) {
    low = std::min(low, b.height);
    high = std::max(high, b.height);
  }
  EXPECT_LT(low, 8.0f);
  EXPECT_GT(high, 35.0f);
  EXPECT_EQ(plan.missions.size(), 3u);
  for (const Mission& m : plan.missions) {
    EXPECT_GE(m.checkpoints.size(), 4u);
    EXPECT_LE(m.checkpoints.size(), 8u);
    // Each checkpoint needs its own entry in add, so the two lists must stay equally long.
    EXPECT_EQ(m.add.size(), m.checkpoints.size());
  }
}

// Every test of the suite runs once for each seed, with a freshly generated plan.
INSTANTIATE_TEST_SUITE_P(Seeds, CityPlanTest, ::testing::Values(1u, 7u, 20261222u, 987654321u));

// A digest of what a player would notice: where the roads, buildings and people go.
double digest(const CityPlan& plan) {
  double sum = 0;
  // Different weights keep swapped values from cancelling out: a position of 2, 5 adds 41, while
  // 5, 2 adds 29.
  for (const RoadPoint& p : plan.roadPoints) sum += p.position.x * 3 + p.position.z * 7 + p.forward + p.left * 2 + p.right * 5;
  for (const Building& b : plan.buildings) sum += b.footprint.minX * 11 + b.footprint.maxZ * 13 + b.height * 17;
  for (const WalkPoint& w : plan.walkPoints) sum += w.position.x + w.position.z * 19 + w.way3;
  for (const SpawnerPlace& s : plan.spawners) sum += s.position.x * 23 + static_cast<int>(s.kind);
  return sum;
}

TEST(CityGenerator, TheSameSeedGivesTheSameCityAndAnotherSeedADifferentOne) {
  CityPlan a = generateCity(42), again = generateCity(42), other = generateCity(43);
  // Exact equality of doubles is fair here, because equal plans go through the same additions in
  // the same order.
  EXPECT_EQ(digest(a), digest(again));
  EXPECT_EQ(a.buildings.size(), again.buildings.size());
  EXPECT_NE(digest(a), digest(other));
}

}  // namespace
