/*
 * Tries twenty cities for faults a player would run into: missions that cannot be driven,
 * sidewalks that are cut off, and things placed inside buildings. Each test generates its city
 * anew and searches the plan's links as a graph. Mission places are bare positions, so they are
 * matched to the nearest road point before the search. The last test switches the seed that the
 * whole process shares and then puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <vector>

#include "content/city/CityGenerator.h"
#include "content/city/CityGround.h"
#include "content/scenes/CityScene.h"

namespace {

// Twenty cities a player could ask for with --city-seed, the game's own among them.
std::vector<std::uint64_t> seeds() {
  std::vector<std::uint64_t> s{citySeed};
  // Adds 7919, 15838 and so on up to 150461, nineteen seeds beside the game's own.
  for (std::uint64_t n = 1; n <= 19; ++n) s.push_back(n * 7919);
  return s;
}

// Breadth-first search over neighbour lists. Marking a node as it is queued keeps rings from
// running forever. The lists must hold valid indices only, so callers leave out the negative
// links.
std::vector<bool> flood(std::size_t count, int from, const std::vector<std::vector<int>>& next) {
  std::vector<bool> seen(count, false);
  std::queue<int> open;
  open.push(from);
  seen[static_cast<std::size_t>(from)] = true;
  while (!open.empty()) {
    const int at = open.front();
    open.pop();
    for (int n : next[static_cast<std::size_t>(at)])
      if (!seen[static_cast<std::size_t>(n)]) {
        seen[static_cast<std::size_t>(n)] = true;
        open.push(n);
      }
  }
  return seen;
}

// Compares flat distances, so a difference in height does not count. On a tie the earlier point
// wins. Without road points it returns -1 and leaves the distance at 1e9, which fails the callers'
// limit of 7.
int nearestRoadPoint(const CityPlan& plan, const Vec3& p, float& distance) {
  int best = -1;
  distance = 1e9f;
  for (int i = 0; i < static_cast<int>(plan.roadPoints.size()); ++i) {
    const Vec3& q = plan.roadPoints[static_cast<std::size_t>(i)].position;
    const float d = std::hypot(q.x - p.x, q.z - p.z);
    if (d < distance) distance = d, best = i;
  }
  return best;
}

class CitySeedTest : public ::testing::TestWithParam<std::uint64_t> {
 protected:
  void SetUp() override { plan = generateCity(GetParam()); }
  CityPlan plan;
};

// A car from each mission's start can drive, lane by lane, to every checkpoint of it.
TEST_P(CitySeedTest, EveryMissionCanBeDrivenByRoad) {
  // Links are stored in driving direction only, so a checkpoint that could be reached just by
  // driving against a lane counts as unreachable.
  std::vector<std::vector<int>> next(plan.roadPoints.size());
  for (std::size_t i = 0; i < plan.roadPoints.size(); ++i)
    for (int n : {plan.roadPoints[i].forward, plan.roadPoints[i].left, plan.roadPoints[i].right})
      if (n >= 0) next[i].push_back(n);
  ASSERT_EQ(plan.missions.size(), 3u);
  for (const Mission& m : plan.missions) {
    float off = 0;
    const int start = nearestRoadPoint(plan, m.start, off);
    EXPECT_LT(off, 7.0f) << "the start stands off the road";
    // One search from the start answers for all checkpoints of the mission.
    const std::vector<bool> reached = flood(plan.roadPoints.size(), start, next);
    ASSERT_FALSE(m.checkpoints.empty());
    for (const Vec3& c : m.checkpoints) {
      const int at = nearestRoadPoint(plan, c, off);
      EXPECT_LT(off, 7.0f) << "checkpoint " << c.x << "," << c.z << " stands off the road";
      EXPECT_TRUE(reached[static_cast<std::size_t>(at)]) << "no road leads to " << c.x << "," << c.z;
    }
  }
}

// Walkers go from any sidewalk point to any other along the chains and the crosswalks.
TEST_P(CitySeedTest, TheSidewalksAreOneConnectedNetwork) {
  std::vector<std::vector<int>> links(plan.walkPoints.size());
  // Records a link in both directions and ignores missing ones. Because the graph has no
  // direction, a single search from point 0 shows whether the whole network hangs together.
  auto join = [&](int a, int b) {
    if (a < 0 || b < 0) return;
    links[static_cast<std::size_t>(a)].push_back(b);
    links[static_cast<std::size_t>(b)].push_back(a);
  };
  for (std::size_t i = 0; i < plan.walkPoints.size(); ++i) {
    const WalkPoint& w = plan.walkPoints[i];
    for (int n : {w.way1, w.way2, w.way3}) join(static_cast<int>(i), n);
  }
  // Crossings are joined from their own list as well as through way3. A link entered twice does no
  // harm, since the search skips points it has seen.
  for (const Crossing& c : plan.crossings) join(c.from, c.to);
  ASSERT_GT(plan.walkPoints.size(), 100u);
  const std::vector<bool> reached = flood(plan.walkPoints.size(), 0, links);
  for (std::size_t i = 0; i < reached.size(); ++i)
    EXPECT_TRUE(reached[i]) << "walk point " << i << " at " << plan.walkPoints[i].position.x << ","
                            << plan.walkPoints[i].position.z << " is cut off";
}

TEST_P(CitySeedTest, NothingIsPlacedInsideABuilding) {
  CityGround ground(plan);
  // Guards against a pass on an empty or nearly empty list, where the loop would have little to
  // check.
  ASSERT_GT(plan.spawners.size(), 100u);
  for (const SpawnerPlace& s : plan.spawners)
    EXPECT_FALSE(ground.insideBuilding(s.position.x, s.position.z))
        << "spawner of kind " << static_cast<int>(s.kind) << " at " << s.position.x << "," << s.position.z;
  EXPECT_FALSE(ground.insideBuilding(plan.PosZero.x, plan.PosZero.z)) << "the player's start";
  for (const Mission& m : plan.missions) {
    EXPECT_FALSE(ground.insideBuilding(m.start.x, m.start.z));
    for (const Vec3& c : m.checkpoints) EXPECT_FALSE(ground.insideBuilding(c.x, c.z));
  }
}

// Three tests for each of twenty seeds, so sixty cities are generated in all.
INSTANTIATE_TEST_SUITE_P(Seeds, CitySeedTest, ::testing::ValuesIn(seeds()));

TEST(ChosenCity, TheGameBuildsTheCityOfTheChosenSeedAndItsOwnByDefault) {
  // Holds only while no earlier test in the same process has left another seed chosen.
  EXPECT_EQ(currentCitySeed(), citySeed);
  EXPECT_EQ(cityPlan().seed, citySeed);
  useCitySeed(42);
  EXPECT_EQ(currentCitySeed(), 42u);
  // The plan has to follow the new seed, although one for the old seed was already asked for
  // above.
  EXPECT_EQ(cityPlan().seed, 42u);
  EXPECT_EQ(cityPlan().roadPoints.size(), generateCity(42).roadPoints.size());
  // The chosen seed outlives this test, so the game's own is put back for whatever runs next.
  useCitySeed(citySeed);
  EXPECT_EQ(cityPlan().seed, citySeed);
}

}  // namespace
