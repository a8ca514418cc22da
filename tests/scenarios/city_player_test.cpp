#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

constexpr double WalkSpeed = 3.0;  // the player template's walking speed, m/s

// The real program, headless, in the real city, driven by a script.
struct CityPlayer : ::testing::Test {
  BoulevardRun run{std::string("scenario_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};

  // Runs the script; the report, with a sample every `every` game seconds.
  json play(const std::string& script, double every = 0.5) {
    EXPECT_TRUE(run.play("--scene 2 --report-every " + std::to_string(every), script)) << run.output();
    return run.report();
  }
};

// Holds "Vertical" (and sprint, if asked) from 1 s to 4 s; the distance covered.
double walkedInThreeSeconds(CityPlayer& run, bool sprint) {
  std::string actions = R"({"at":1,"do":"axis","name":"Vertical","value":1},)";
  if (sprint) actions += R"({"at":1,"do":"hold","key":"left shift"},)";
  actions += R"({"at":4,"do":"axis","name":"Vertical","value":0},{"after":1,"do":"quit"})";
  json r = run.play("{\"actions\":[" + actions + "]}");
  EXPECT_EQ(r["scene"], "City");
  EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"];
  json before = sampleAt(r, 1.0);
  EXPECT_FALSE(before.is_null());
  EXPECT_FALSE(before["player"]["position"].is_null()) << "no player in the city";
  if (before.is_null() || before["player"]["position"].is_null()) return 0.0;
  return flatDistance(before["player"]["position"], r["player"]["position"]);
}

TEST_F(CityPlayer, HoldingVerticalForThreeSecondsWalksAboutThreeTimesTheSpeed) {
  EXPECT_NEAR(walkedInThreeSeconds(*this, false), 3 * WalkSpeed, 0.1 * 3 * WalkSpeed);
}

TEST_F(CityPlayer, SprintingCoversMoreGroundThanWalking) {
  EXPECT_GT(walkedInThreeSeconds(*this, true), 3 * WalkSpeed + 3.0);
}

TEST_F(CityPlayer, DyingBringsTheCityBackThroughTheOverlayWithAFreshPlayer) {
  json r = play(R"({"actions":[
    {"at":1,"do":"damagePlayer","amount":50},
    {"at":1.5,"do":"damagePlayer","amount":100},
    {"do":"wait","until":"player.life <= 0","timeout":1},
    {"do":"wait","until":"player.life == 100","timeout":20},
    {"after":0.5,"do":"quit"}
  ]})",
                0.25);
  EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"];
  EXPECT_EQ(r["scene"], "City");
  EXPECT_EQ(r["player"]["life"], 100.0);
  EXPECT_EQ(r["player"]["protection"], 50.0);
  // Two game seconds of slow motion before the overlay asks, two more before it loads.
  double died = -1, back = -1;
  for (const json& s : r["samples"]) {
    const json life = s["player"]["life"];
    if (died < 0 && life.is_number() && life.get<double>() <= 0) died = s["time"].get<double>();
    if (died >= 0 && back < 0 && life.is_number() && life.get<double>() == 100) back = s["time"].get<double>();
  }
  ASSERT_GE(died, 0.0);
  ASSERT_GE(back, 0.0);
  EXPECT_GE(back - died, 4.0);
  EXPECT_LT(back - died, 8.0);
}

}  // namespace

namespace {

// Three minutes of the autopilot in the city: the run ends cleanly and the player is
// still on the map, not through the ground or out past its edge.
TEST(CityLongRun, ThreeMinutesOfAutopilotKeepThePlayerInTheCity) {
  BoulevardRun run("scenario_long");
  ASSERT_TRUE(run.play("--scene 2 --seed 7 --autopilot --seconds 180")) << run.output();
  json r = run.report();
  EXPECT_EQ(r["scene"], "City");
  EXPECT_EQ(r["frames"], 180 * 60);
  ASSERT_FALSE(r["player"]["position"].is_null());
  const json& p = r["player"]["position"];
  EXPECT_GT(p["y"].get<double>(), -2.0);
  EXPECT_LT(std::fabs(p["x"].get<double>()), 400.0);
  EXPECT_LT(std::fabs(p["z"].get<double>()), 400.0);
}

}  // namespace
