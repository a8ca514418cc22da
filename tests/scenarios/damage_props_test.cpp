#include <gtest/gtest.h>

#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

// The real program, headless, in the city: the player put in a car before an obstacle.
struct CarCrash : ::testing::Test {
  BoulevardRun run{std::string("car_crash_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};

  json play(const std::string& script) {
    EXPECT_TRUE(run.play("--scene 2 --report-every 0.25", script)) << run.output();
    json r = run.report();
    EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"];
    return r;
  }
  static std::string placed(const std::string& obstacle, int distance, double at) {
    return R"({"at":)" + std::to_string(at) + R"(,"do":"debug","command":"placeCarBefore","args":{"obstacle":")" + obstacle +
           R"(","distance":)" + std::to_string(distance) + "}}";
  }
};

// Runs at a wall four seconds apart: the front parts dent, then hang and swing on their
// hinges, then fall off; the car smokes as a wreck from the first crash, when its four
// front parts have been hit. The runs are in the start street's lane, off the sidewalk
// where the townspeople walk (a person hit takes a run's counted collision).
TEST_F(CarCrash, RunsAtAWallTakeTheFrontThroughItsStagesAndWreckTheCar) {
  const json r = play(R"({"actions":[
    {"at":0.4,"do":"placePlayer","position":[-2.2,0.5,5.5]},
    {"at":0.5,"do":"debug","command":"clearAiCars","args":{}},)" + placed("wall", 8, 0.6) + R"(,
    {"do":"wait","until":"player.driving == true","timeout":2},
    {"at":4,"do":"axis","name":"Vertical","value":1},)" + placed("wall", 8, 8) + "," + placed("wall", 8, 12) + "," +
                      placed("wall", 8, 16) + R"(,
    {"at":20,"do":"quit"}
  ]})");
  const json beforeCrash = sampleAt(r, 3.5)["player"]["carDamage"];
  ASSERT_TRUE(beforeCrash.is_object()) << beforeCrash;
  EXPECT_EQ(beforeCrash["parts"], 0);
  EXPECT_EQ(beforeCrash["wreck"], false);
  const json firstCrash = sampleAt(r, 7.5)["player"]["carDamage"];
  for (int part = 0; part < 4; ++part) EXPECT_EQ(firstCrash["stages"][part], 1) << firstCrash;
  EXPECT_EQ(firstCrash["wreck"], true);

  // Each front part goes through the stages in order, one at a time, and the bumper
  // and the bonnet end on the street.
  for (int part = 0; part < 4; ++part) {
    int last = 0;
    bool swung = false;
    for (const json& s : r["samples"]) {
      const json& d = s["player"]["carDamage"];
      if (!d.is_object()) continue;
      const int stage = d["stages"][part].get<int>();
      EXPECT_TRUE(stage == last || stage == last + 1) << "part " << part << " jumped from " << last << " to " << stage;
      swung = swung || stage == 2;
      last = stage;
    }
    EXPECT_TRUE(swung) << "part " << part << " never swung";
    if (part < 2) {
      EXPECT_EQ(last, 3) << "part " << part << " did not fall off";
    }
  }
  EXPECT_EQ(r["player"]["carDamage"]["wreck"], true);
}

// Run over at speed: the pedestrian is hurt as a car hit (it dies at this speed) and
// the red overlay flashes.
TEST_F(CarCrash, APedestrianRunOverAtSpeedIsHurtAndTheBloodFlashes) {
  const json r = play(R"({"actions":[
    {"at":0.5,"do":"debug","command":"clearAiCars","args":{}},)" + placed("pedestrian", 9, 0.6) + R"(,
    {"do":"wait","until":"player.driving == true","timeout":2},
    {"at":2.7,"do":"axis","name":"Vertical","value":1},
    {"do":"wait","until":"player.carDamage.peopleHit >= 1","timeout":4},
    {"after":0.3,"do":"quit"}
  ]})");
  double blood = 0;
  for (const json& s : r["samples"])
    if (s["player"]["carDamage"].is_object()) blood = std::max(blood, s["player"]["carDamage"]["blood"].get<double>());
  EXPECT_GT(blood, 0.5);
  EXPECT_GE(r["pedestrians"]["dead"].get<int>() + r["pedestrians"]["fleeing"].get<int>(), 1);
}

TEST_F(CarCrash, APoleHitAtSpeedFalls) {
  const json r = play(R"({"actions":[
    {"at":0.5,"do":"debug","command":"clearAiCars","args":{}},)" + placed("pole", 10, 0.6) + R"(,
    {"do":"wait","until":"player.driving == true","timeout":2},
    {"at":2.7,"do":"axis","name":"Vertical","value":1},
    {"do":"wait","until":"world.polesDown >= 1","timeout":4},
    {"after":0.5,"do":"quit"}
  ]})");
  EXPECT_EQ(sampleAt(r, 1.0)["world"]["polesDown"], 0);
  EXPECT_GE(r["world"]["polesDown"].get<int>(), 1);
}

// At night the driven car's headlamps are on and its tail glows show behind it; the
// brake lamps light while the brake is held.
TEST_F(CarCrash, AtNightTheLampsGlowAndTheBrakeLampsLightWhenBraking) {
  const json r = play(R"({"actions":[
    {"at":0.3,"do":"debug","command":"setHour","args":{"hour":22}},
    {"at":0.5,"do":"debug","command":"clearAiCars","args":{}},)" + placed("wall", 30, 0.6) + R"(,
    {"do":"wait","until":"player.driving == true","timeout":2},
    {"at":3,"do":"axis","name":"Vertical","value":1},
    {"at":4,"do":"axis","name":"Vertical","value":0},
    {"at":4,"do":"hold","key":"space"},
    {"at":5,"do":"release","key":"space"},
    {"at":5.5,"do":"quit"}
  ]})");
  const json driving = sampleAt(r, 3.75)["player"]["carLamps"];
  const json braking = sampleAt(r, 4.75)["player"]["carLamps"];
  ASSERT_TRUE(driving.is_object());
  EXPECT_EQ(driving["normal"], true);
  EXPECT_EQ(driving["brake"], false);
  EXPECT_GT(driving["glow"].get<double>(), 0.3);
  EXPECT_EQ(braking["brake"], true);
  EXPECT_EQ(r["player"]["carLamps"]["brake"], false);
}

}  // namespace
