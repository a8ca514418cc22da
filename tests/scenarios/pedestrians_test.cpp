/*
 * Puts pedestrians into the city by debug commands and checks how they walk, fight, flee, die and
 * leave a car. The fixture plays a script and returns the report, whose pedestrian counts are read
 * at the end of the run or sample by sample. Where a test times something, it keeps the first
 * sample that shows the change, so the order of the checks in those loops matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

// The real program, headless, in the real city.
struct Pedestrians : ::testing::Test {
  BoulevardRun run{std::string("pedestrians_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};

  // Checks the script's error for the callers, so a wait that fails shows up here before a test's
  // own expectations.
  json play(const std::string& args, const std::string& script = "") {
    EXPECT_TRUE(run.play("--scene 2 " + args, script)) << run.output();
    json r = run.report();
    EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
    return r;
  }
};

TEST_F(Pedestrians, ThirtyWalkTheirChainsForFiveMinutesWithoutGettingStuckOrStraying) {
  const json r = play("--seconds 300 --report-every 5", R"({"actions":[
    {"at":0.1,"do":"debug","command":"seedPedestrians","args":{"count":30}}
  ]})");
  int samples = 0;
  for (const json& s : r["samples"]) {
    const json& p = s["pedestrians"];
    if (s["time"].get<double>() < 20.0) continue;  // the start crowd settles
    ++samples;
    EXPECT_EQ(p["stuck"], 0) << "at " << s["time"];
    EXPECT_EQ(p["offWalk"], 0) << "at " << s["time"];
    EXPECT_GE(p["live"].get<int>(), 20) << "at " << s["time"];
    // Only traffic may kill here: a walker stepping into a car at a crossing.
    EXPECT_LE(p["dead"].get<int>(), p["hitByCars"].get<int>()) << "at " << s["time"];
    // The pool recounts its active copies once a frame, so a hand-over later in the
    // frame shows in the census first.
    EXPECT_LE(std::abs(p["live"].get<int>() + p["dead"].get<int>() - s["objects"]["pedestriansFull"].get<int>()), 2)
        << "at " << s["time"];
  }
  // From 20 to 300 s at one sample per 5 s there are about 57, so 55 allows for a couple missing
  // at the ends and still proves that the run went its full length.
  EXPECT_GE(samples, 55);
}

TEST_F(Pedestrians, ABravePedestrianPunchedFightsBackAndThePlayerBleeds) {
  // The player walks for 0.25 s to get close, then strikes once and makes no further move. The
  // long timeout for the loss of life is needed because the protection has to be used up first.
  const json r = play("--report-every 0.5", R"({"actions":[
    {"at":0.5,"do":"debug","command":"spawnPedestrian","args":{"courage":101,"stopped":true}},
    {"at":0.6,"do":"hold","key":"w"},
    {"at":0.85,"do":"release","key":"w"},
    {"at":1.0,"do":"press","key":"e"},
    {"do":"wait","until":"pedestrians.fighting >= 1","timeout":5},
    {"do":"wait","until":"player.life < 100","timeout":90},
    {"after":0.5,"do":"quit"}
  ]})");
  EXPECT_GE(r["player"]["attacks"].get<int>(), 1);
  EXPECT_LT(r["player"]["life"].get<double>(), 100.0);
  EXPECT_LT(r["player"]["protection"].get<double>(), 50.0) << "the protection went first";
}

TEST_F(Pedestrians, AFearfulPedestrianPunchedRunsAway) {
  // The same approach and punch as in the test before, with courage 0 in place of 101. Waiting for
  // the attack to be counted ties the fleeing to a blow that was really thrown.
  const json r = play("--report-every 0.25", R"({"actions":[
    {"at":0.5,"do":"debug","command":"spawnPedestrian","args":{"courage":0,"stopped":true}},
    {"at":0.6,"do":"hold","key":"w"},
    {"at":0.85,"do":"release","key":"w"},
    {"at":1.0,"do":"press","key":"e"},
    {"do":"wait","until":"player.attacks >= 1","timeout":3},
    {"after":3,"do":"quit"}
  ]})");
  EXPECT_GE(r["pedestrians"]["fleeing"].get<int>(), 1);
  EXPECT_EQ(r["pedestrians"]["fighting"], 0);
}

TEST_F(Pedestrians, OneBeatenToDeathFallsFrightensThoseAroundFadesAndIsBackInItsPool) {
  // The second pedestrian is there to be frightened. The last wait allows 12 s because the body
  // takes about ten to go.
  const json r = play("--report-every 0.25", R"({"actions":[
    {"at":0.5,"do":"debug","command":"spawnPedestrian","args":{"stopped":true}},
    {"at":0.5,"do":"debug","command":"spawnPedestrian","args":{"near":"Player"}},
    {"at":0.6,"do":"debug","command":"damagePedestrian","args":{"amount":10,"type":0}},
    {"do":"wait","until":"pedestrians.dead == 1","timeout":1},
    {"do":"wait","until":"pedestrians.fleeing >= 1","timeout":4},
    {"do":"wait","until":"pedestrians.dead == 0","timeout":12},
    {"after":0.5,"do":"quit"}
  ]})");
  double died = -1, gone = -1;
  for (const json& s : r["samples"]) {
    if (died < 0 && s["pedestrians"]["dead"] == 1) died = s["time"].get<double>();
    // No one is dead at the start either, so a count of zero matters only after a death was seen.
    if (died >= 0 && gone < 0 && s["pedestrians"]["dead"] == 0) gone = s["time"].get<double>();
  }
  ASSERT_GE(died, 0.0);
  ASSERT_GE(gone, 0.0);
  EXPECT_NEAR(gone - died, 10.0, 0.6) << "the body lies and fades for ten seconds";
  // A body still held by the pool would be in its count but not among the living, and the two
  // numbers would differ.
  EXPECT_EQ(r["pedestrians"]["live"], r["objects"]["pedestriansFull"]) << "counted by the pool again";
}

TEST_F(Pedestrians, TakingACarFromAPedestrianDriverPullsTheDriverOutAndItRunsOff) {
  // The driver must be seated before f is pressed, or there would be no one to pull out, so the
  // script first waits for driving to reach 1.
  const json r = play("--report-every 0.25", R"({"actions":[
    {"at":0.5,"do":"debug","command":"placePlayerAtDoor","args":{}},
    {"at":0.6,"do":"debug","command":"seatPedestrian","args":{}},
    {"do":"wait","until":"pedestrians.driving == 1","timeout":1},
    {"at":1.0,"do":"press","key":"f"},
    {"do":"wait","until":"player.driving == true","timeout":2},
    {"do":"wait","until":"pedestrians.driving == 0","timeout":3},
    {"after":1,"do":"quit"}
  ]})");
  json out, later;
  for (const json& s : r["samples"]) {
    const double t = s["time"].get<double>();
    // Before the seating at 0.6 the count of drivers is zero too, and the limit of 1.2 keeps those
    // early samples from passing as the exit.
    if (t > 1.2 && out.is_null() && s["pedestrians"]["driving"] == 0) out = s;
    if (!out.is_null() && later.is_null() && t >= out["time"].get<double>() + 0.5) later = s;
  }
  ASSERT_FALSE(out.is_null());
  // The press at 1.0 puts the exit at 2.65, which samples 0.25 s apart would show at about 2.75.
  // The tolerance accepts 2.25 to 3.05.
  EXPECT_NEAR(out["time"].get<double>(), 1.0 + 1.65, 0.4) << "it steps out 1.65 s after the door opens";
  const json& driver = out["pedestrians"]["nearest"];
  ASSERT_TRUE(driver.is_object());
  EXPECT_EQ(driver["emotion"], "fear");
  EXPECT_EQ(driver["automatic"], true) << "it runs off on the navigation agent";
  ASSERT_FALSE(later.is_null());
  EXPECT_GT(later["pedestrians"]["nearest"]["distance"].get<double>(), driver["distance"].get<double>() + 0.8);
  EXPECT_GE(r["pedestrians"]["fleeing"].get<int>(), 1);
  EXPECT_EQ(r["player"]["driving"], true);
}

}  // namespace
