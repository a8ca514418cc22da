#include <gtest/gtest.h>

#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

// The real program, headless, in the real city, taking one of the parked cars.
struct CarDoor : ::testing::Test {
  BoulevardRun run{std::string("car_door_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string errors;

  json play(const std::string& script, double every) {
    EXPECT_TRUE(run.play("--scene 2 --report-every " + std::to_string(every), script)) << run.output();
    errors = run.output();
    return run.report();
  }
};

// At the door of the nearest parked car: F, two seconds for the hand-over, three seconds
// of accelerator, a second of brake, then F again to get out.
TEST_F(CarDoor, FTakesAParkedCarThatDrivesOnTheAcceleratorAndFLetsThePlayerOut) {
  json r = play(R"({"actions":[
    {"at":0.5,"do":"debug","command":"placePlayerAtDoor","args":{}},
    {"at":1,"do":"press","key":"f"},
    {"do":"wait","until":"player.driving == true","timeout":2},
    {"at":3.5,"do":"axis","name":"Vertical","value":1},
    {"at":6.5,"do":"axis","name":"Vertical","value":0},
    {"at":6.5,"do":"hold","key":"space"},
    {"at":7.5,"do":"release","key":"space"},
    {"at":8,"do":"press","key":"f"},
    {"do":"wait","until":"player.driving == false","timeout":4},
    {"after":0.5,"do":"quit"}
  ]})",
                0.25);
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"] << errors;
  const json seated = sampleAt(r, 1.5);
  ASSERT_FALSE(seated.is_null());
  EXPECT_EQ(seated["player"]["driving"], true);
  ASSERT_TRUE(seated["player"]["car"].is_string()) << seated["player"];
  EXPECT_EQ(seated["player"]["car"].get<std::string>().rfind("Parked", 0), 0u) << seated["player"]["car"];

  const json handedOver = sampleAt(r, 3.5);
  const json driven = sampleAt(r, 6.5);
  ASSERT_FALSE(handedOver.is_null());
  ASSERT_FALSE(driven.is_null());
  EXPECT_LT(flatDistance(seated["player"]["position"], handedOver["player"]["position"]), 0.5)
      << "the car stands still until the accelerator";
  EXPECT_GT(flatDistance(handedOver["player"]["position"], driven["player"]["position"]), 5.0)
      << "three seconds on the accelerator move the car, and the player in its seat";
  EXPECT_EQ(driven["player"]["driving"], true);

  EXPECT_EQ(r["player"]["driving"], false);
  EXPECT_TRUE(r["player"]["car"].is_null());
  EXPECT_GT(r["player"]["life"].get<double>(), 0.0);
}

}  // namespace

namespace {

// The autopilot, left to itself, walks to the nearest parked car, drives it along the
// streets for up to a minute and gets out.
// On quiet streets: with passers-by at hand the bot stops to fight them on its way.
TEST(CarDoorAutopilot, TheBotTakesTheNearestCarDrivesItAndGetsOut) {
  BoulevardRun run("car_door_autopilot");
  ASSERT_TRUE(run.play("--scene 2 --seed 7 --autopilot --quiet-streets --seconds 90 --report-every 0.5")) << run.output();
  const json r = run.report();
  json firstDriving, lastDriving;
  for (const json& s : r["samples"])
    if (s["player"]["driving"] == true) {
      if (firstDriving.is_null()) firstDriving = s;
      lastDriving = s;
    }
  ASSERT_FALSE(firstDriving.is_null()) << "the bot never got into a car";
  EXPECT_GT(flatDistance(firstDriving["player"]["position"], lastDriving["player"]["position"]), 5.0);
  EXPECT_EQ(r["player"]["driving"], false) << "the bot got out again";
  EXPECT_GT(r["player"]["life"].get<double>(), 0.0);
}

}  // namespace
