#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "content/scenes/CityScene.h"
#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

std::string at(const Vec3& p) {
  std::ostringstream s;
  s << "[" << p.x << "," << p.y + 0.1f << "," << p.z << "]";
  return s.str();
}

// A mid-street lane point far from the start, with two more points straight on.
int quietLanePoint(const CityPlan& plan) {
  for (int i = 0; i < static_cast<int>(plan.roadPoints.size()); ++i) {
    const RoadPoint& p = plan.roadPoints[static_cast<std::size_t>(i)];
    if (p.junction >= 0 || p.forward < 0 || (p.position - plan.PosZero).magnitude() < 250) continue;
    const RoadPoint& f = plan.roadPoints[static_cast<std::size_t>(p.forward)];
    if (f.junction >= 0 || f.forward < 0 || f.yaw != p.yaw) continue;
    if (plan.roadPoints[static_cast<std::size_t>(f.forward)].yaw == p.yaw) return i;
  }
  return -1;
}

// A person standing in an AI car's lane holds it there; it honks every two to four
// seconds for as long as they stand.
TEST(Traffic, ACarHeldByAPersonInItsPathHonksEveryTwoToFourSeconds) {
  const CityPlan& plan = cityPlan();
  const int i = quietLanePoint(plan);
  ASSERT_GE(i, 0);
  const RoadPoint& carAt = plan.roadPoints[static_cast<std::size_t>(i)];
  const RoadPoint& twoAhead =
      plan.roadPoints[static_cast<std::size_t>(plan.roadPoints[static_cast<std::size_t>(carAt.forward)].forward)];
  const std::string script = R"({"actions":[
    {"at":1,"do":"debug","command":"placeAiCar","args":{"position":)" + at(carAt.position) +
                             R"(,"heading":)" + std::to_string(carAt.yaw) + R"(}},
    {"at":1,"do":"placePlayer","position":)" + at(twoAhead.position) + R"(},
    {"do":"wait","until":"traffic.horns >= 1","timeout":20}
  ]})";
  BoulevardRun run("traffic_held_car_horns");
  ASSERT_TRUE(run.play("--scene 2 --seconds 45 --report-every 0.1", script)) << run.output();
  const json r = run.report();
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"];
  std::vector<double> horns;
  int last = 0;

  for (const json& s : r["samples"]) {
    const int n = s["traffic"]["horns"].get<int>();
    if (n > last) horns.push_back(s["time"].get<double>());
    last = n;
  }
  ASSERT_GE(horns.size(), 5u) << "the held car kept quiet";
  for (std::size_t k = 1; k < horns.size(); ++k) {
    EXPECT_GE(horns[k] - horns[k - 1], 1.9) << "horn " << k << " at " << horns[k];
    EXPECT_LE(horns[k] - horns[k - 1], 4.2) << "horn " << k << " at " << horns[k];
  }
}

// Five minutes of the city with the fixed start traffic put on the road. Meanwhile one more AI car is put on a
// quiet street with the player standing in its lane for a while.
TEST(Traffic, FiveMinutesOfTheStartTrafficDriveWaitAtRedAndHonk) {
  const CityPlan& plan = cityPlan();
  const int i = quietLanePoint(plan);
  ASSERT_GE(i, 0);
  const RoadPoint& carAt = plan.roadPoints[static_cast<std::size_t>(i)];
  const RoadPoint& twoAhead =
      plan.roadPoints[static_cast<std::size_t>(plan.roadPoints[static_cast<std::size_t>(carAt.forward)].forward)];
  const std::string script = R"({"actions":[
    {"at":0.2,"do":"debug","command":"placeStartTraffic","args":{}},
    {"at":2,"do":"debug","command":"placeAiCar","args":{"position":)" + at(carAt.position) +
                             R"(,"heading":)" + std::to_string(carAt.yaw) + R"(}},
    {"at":2,"do":"placePlayer","position":)" + at(twoAhead.position) + R"(},
    {"do":"wait","until":"traffic.horns >= 2","timeout":15},
    {"after":1,"do":"placePlayer","position":)" + at(plan.PosZero) + R"(}
  ]})";
  BoulevardRun run("traffic_five_minutes");
  ASSERT_TRUE(run.play("--scene 2 --seconds 300 --report-every 5", script)) << run.output();
  const json r = run.report();
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"];

  for (const json& s : r["samples"]) {
    if (s["time"].get<double>() < 1) continue;
    SCOPED_TRACE(testing::Message() << "at " << s["time"]);
    EXPECT_EQ(s["traffic"]["stuck"], 0);
    EXPECT_GE(s["traffic"]["cars"].get<int>(), 13);  // twelve cars and the bus, all the time
  }
  const json& t = r["traffic"];
  EXPECT_EQ(t["cars"], 14);
  EXPECT_GE(t["horns"].get<int>(), 2);
  // The lanes run 1.75 m from the road's middle and the kerb is 4.25 m further out.
  EXPECT_LT(t["offLane"].get<double>(), 4.25) << "a car left its lane's corridor";
  EXPECT_GT(t["waits"]["released"].get<int>(), 5) << "cars wait at red and go on green";
  EXPECT_LE(t["waits"]["farthest"].get<double>(), 7.0);
  EXPECT_GT(t["indicators"].get<int>(), 0);
  EXPECT_GT(t["busPoints"].get<int>(), 20) << "the bus drives a good part of its ring";
  const json& light = t["light"];
  ASSERT_TRUE(light.is_object());
  EXPECT_GE(light["time"].get<double>(), 0.0);
  EXPECT_LE(light["time"].get<double>(), 30.0);
  EXPECT_TRUE(light["group1"] == "green" || light["group1"] == "yellow" || light["group1"] == "red");

  // The same city with its AI cars put away at once.
  BoulevardRun quiet("traffic_quiet_city");
  ASSERT_TRUE(quiet.play("--scene 2 --seconds 60",
                         R"({"actions":[{"at":0.2,"do":"debug","command":"placeStartTraffic","args":{}},
                                       {"at":0.5,"do":"debug","command":"clearAiCars","args":{}}]})"))
      << quiet.output();
  const json q = quiet.report();
  EXPECT_EQ(q["traffic"]["cars"], 0);
  // What the thirteen driven cars cost against this quiet city is measured by
  // bench_live_cost (busy against quiet in one run), not here: a shared machine's load
  // moved that ratio past any bound a test could hold.
}

}  // namespace
