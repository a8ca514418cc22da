/*
 * Drives the player at ledges with scripted input and checks the catch, the shimmy, the climb and
 * the drop from the report. Two tests share one run-up script and add their own steps after it,
 * then search the samples for the first hang or climb. The test of the whole city instead builds
 * one long script, in which the waits do the checking, and the autopilot test leaves the steering
 * to the bot.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

// The real program, headless, in the real city, at the north face of the first square's kiosk.
struct JumpLedge : ::testing::Test {
  BoulevardRun run{std::string("jump_ledge_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};

  // Returns the report without looking at script.error, so a test that depends on its script has
  // to check that itself.
  json play(const std::string& args, const std::string& script = "") {
    EXPECT_TRUE(run.play("--scene 2 " + args, script)) << run.output();
    return run.report();
  }
};

// Placed 3 m out, it walks at the kiosk and taps the HUD's jump button near the wall.
const char* RunAtTheKiosk = R"(
    {"at":0.5,"do":"debug","command":"placePlayerAtLedge","args":{"name":"Square1KioskLedgeNorth","distance":3}},
    {"at":1.5,"do":"hold","key":"w"},
    {"do":"wait","until":"player.ledge.distance < 1.2","timeout":5},
    {"do":"tap","widget":"Jump"},
    {"do":"wait","until":"player.hanging","timeout":3},
    {"after":0.2,"do":"release","key":"w"},)";

// Gives the index of the first sample, counting from the given one, whose player field is true, or
// -1 when there is none. The report is const here, and nlohmann's const operator[] must not be
// given a missing key, so the field has to exist in the samples searched.
int firstSample(const json& r, const char* field, std::size_t from = 0) {
  for (std::size_t i = from; i < r["samples"].size(); ++i)
    if (r["samples"][i]["player"][field] == true) return static_cast<int>(i);
  return -1;
}

TEST_F(JumpLedge, ThePlayerRunsAtTheKioskCatchesItsLedgeShimmiesClimbsAndStandsOnTheRoof) {
  // The shared run-up ends with a comma, the player hanging and the w key released. What is
  // appended must therefore go on with further actions and press w afresh to climb.
  json r = play("--report-every 0.1", std::string(R"({"actions":[)") + RunAtTheKiosk + R"(
    {"after":1.6,"do":"hold","key":"d"},
    {"after":1.0,"do":"release","key":"d"},
    {"do":"hold","key":"w"},
    {"do":"wait","until":"player.climbing","timeout":2},
    {"do":"wait","until":"!player.climbing && !player.hanging","timeout":4},
    {"do":"release","key":"w"},
    {"after":1.0,"do":"quit"}
  ]})");
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
  const int hang = firstSample(r, "hanging");
  ASSERT_GE(hang, 0);
  const int climb = firstSample(r, "climbing", hang);
  // A climb strictly after the catch also makes climb - 1 a valid index, no earlier than the catch
  // itself.
  ASSERT_GT(climb, hang);
  const json& caught = r["samples"][hang]["player"];
  // The last sample before the climb still shows the player hanging, so the distance from the
  // catch was covered along the ledge, not by climbing.
  const json& beforeClimb = r["samples"][climb - 1]["player"];
  EXPECT_EQ(caught["ledge"]["name"], "Square1KioskLedgeNorth");
  EXPECT_EQ(beforeClimb["hanging"], true);
  EXPECT_GT(flatDistance(caught["position"], beforeClimb["position"]), 0.3) << "a shimmy along the ledge";
  EXPECT_EQ(r["player"]["hanging"], false);
  EXPECT_EQ(r["player"]["climbing"], false);
  EXPECT_EQ(r["player"]["jump"], false);
  EXPECT_LT(r["player"]["ledge"]["height"].get<double>(), 0.0) << "standing higher than the ledge";
  EXPECT_GT(r["player"]["position"]["y"].get<double>(), 3.3) << "on the roof, 3.35 m up";
  EXPECT_LT(r["player"]["position"]["y"].get<double>(), 3.6) << "not floating over it";
  EXPECT_EQ(r["player"]["life"], 100);
}

TEST_F(JumpLedge, PullingTheStickDownLetsGoAndThePlayerLandsUnhurt) {
  json r = play("--report-every 0.1", std::string(R"({"actions":[)") + RunAtTheKiosk + R"(
    {"after":0.3,"do":"hold","key":"s"},
    {"do":"wait","until":"!player.hanging","timeout":0.5},
    {"do":"release","key":"s"},
    {"do":"wait","until":"player.position.y < 0.4 && !player.jump","timeout":2},
    {"after":0.5,"do":"quit"}
  ]})");
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
  ASSERT_GE(firstSample(r, "hanging"), 0);
  // The result is -1 when no sample shows a climb, which tells a drop from the ledge apart from a
  // way over the top.
  EXPECT_LT(firstSample(r, "climbing"), 0);
  EXPECT_EQ(r["player"]["hanging"], false);
  EXPECT_EQ(r["player"]["life"], 100);
}

TEST_F(JumpLedge, PlacingAtAnUnknownLedgeFailsTheScriptWithItsName) {
  // Calls run.play directly, because the fixture's play would count the failure expected here as
  // an error.
  EXPECT_FALSE(run.play("--scene 2", R"({"actions":[
    {"at":0.5,"do":"debug","command":"placePlayerAtLedge","args":{"name":"NoSuchLedge","distance":2}}
  ]})"));
  // The report is read even though the run failed. A null error would make get throw, which fails
  // the test too.
  const json r = run.report();
  EXPECT_NE(r["script"]["error"].get<std::string>().find("NoSuchLedge"), std::string::npos) << r["script"];
}

// Every ledge of the city: placed 3 m out, a running jump catches it, and the climb ends
// standing higher than it. The names follow the city's: three squares with a kiosk, two
// walls and a shed each, and the pier's hut.
TEST_F(JumpLedge, EveryLedgeOfTheCityIsCaughtByARunningJumpAndClimbed) {
  std::vector<std::string> names;
  const std::pair<const char*, std::vector<const char*>> pieces[] = {
      {"KioskLedge", {"South", "North", "West", "East"}},
      {"WestWallLedge", {"West", "East"}},
      {"NorthWallLedge", {"South", "North"}},
      {"ShedLedge", {"South", "North", "West", "East"}}};
  // A square has 4 + 2 + 2 + 4 = 12 ledges, so three squares give 36, and the hut's three make 39
  // names.
  for (int square = 1; square <= 3; ++square)
    for (const auto& [piece, faces] : pieces)
      for (const char* face : faces) names.push_back("Square" + std::to_string(square) + piece + face);
  for (const char* face : {"West", "North", "South"}) names.push_back(std::string("Pier1HutLedge") + face);
  json actions = json::array({{{"at", 0.5}, {"do", "wait"}, {"until", "player.ledge != null"}}});
  for (const std::string& name : names) {
    const json steps = json::parse(R"([
      {"do":"debug","command":"placePlayerAtLedge","args":{"distance":3}},
      {"after":0.5,"do":"hold","key":"w"},
      {"do":"wait","until":"player.ledge.distance < 1.2","timeout":5},
      {"do":"press","button":"Jump"},
      {"do":"wait","until":"player.hanging","timeout":3},
      {"after":0.2,"do":"release","key":"w"},
      {"after":1.5,"do":"hold","key":"w"},
      {"do":"wait","until":"player.climbing","timeout":2},
      {"do":"wait","until":"!player.climbing && !player.hanging","timeout":4},
      {"do":"release","key":"w"},
      {"do":"wait","until":"player.ledge.height < 0 && !player.jump","timeout":2}
    ])");
    // Steps are copied one by one because the parsed list is const and the copies are changed. The
    // ledge's name goes into the arguments of the placing step, and as a label into all of them,
    // to tell 39 alike sequences apart.
    for (json step : steps) {
      if (step["do"] == "debug") step["args"]["name"] = name;
      step["comment"] = name;
      actions.push_back(step);
    }
  }
  actions.push_back({{"after", 0.3}, {"do", "quit"}});
  json r = play("", json{{"actions", actions}}.dump());
  // No sample is read in this test. Catching, climbing and standing higher are the script's own
  // waits, so this one check stands for all the ledges.
  EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"];
  EXPECT_EQ(r["player"]["life"], 100);
}

// The bot runs at a ledge that comes into view, hangs and climbs, before it heads for a car.
TEST_F(JumpLedge, TheAutopilotHangsFromLedgesAndClimbsThem) {
  // The script does no more than place the player 12 m out. The run-up, the jump and the climb are
  // left to the autopilot, with a fixed seed.
  json r = play("--autopilot --seed 1 --seconds 60 --report-every 0.5",
                R"({"actions":[{"at":0.5,"do":"debug","command":"placePlayerAtLedge","args":{"name":"Square1KioskLedgeNorth","distance":12}}]})");
  EXPECT_GE(firstSample(r, "hanging"), 0);
  EXPECT_GE(firstSample(r, "climbing"), 0);
  EXPECT_GT(r["player"]["life"].get<double>(), 0.0);
}

}  // namespace
