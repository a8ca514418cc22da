/*
 * Plays scripted runs of the whole program in the city and judges the missions by the report it
 * leaves. The samples, taken every half second, show what happened on the way, and the report's
 * top level shows how it ended. Each test checks first that the script ran without an error, since
 * the other values mean little otherwise.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

// The real program in the real city: the first mission, seated in a car before its start.
struct MissionRun : ::testing::Test {
  BoulevardRun run{std::string("mission_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};

  json play(const std::string& args, const std::string& script) {
    // An EXPECT because gtest's ASSERT needs a function returning void. A failed run is therefore
    // recorded and the report is still read.
    EXPECT_TRUE(run.play("--scene 2 --report-every 0.5 " + args, script)) << run.output();
    return run.report();
  }
  // The first sample whose mission message starts with `text`.
  static json firstMessage(const json& r, const std::string& text) {
    // Searching backwards from position 0 can match there alone, which makes it a prefix test.
    // With no match the result is a null json, which callers check before reading fields.
    for (const json& s : r["samples"])
      if (s["mission"]["message"].is_string() && s["mission"]["message"].get<std::string>().rfind(text, 0) == 0) return s;
    return nullptr;
  }
};

TEST_F(MissionRun, DrivingTheCheckpointsInOrderEndsInTheFinishMessage) {
  // The test driver keeps to its lane and does not weave through traffic: quiet streets.
  json r = play("--mission-driver --quiet-streets", R"({"actions":[
    {"at":0.5,"do":"debug","command":"placePlayerAtMission","args":{"index":0}},
    {"do":"wait","until":"mission.state == \"passed\"","timeout":150},
    {"after":1,"do":"quit"}
  ]})");
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
  // Below the first index, so checkpoint 0 passes the order check.
  int reached = -1;
  for (const json& s : r["samples"]) {
    // Samples without a checkpoint number say nothing about the order and are passed over.
    if (!s["mission"]["checkpoint"].is_number()) continue;
    const int c = s["mission"]["checkpoint"].get<int>();
    // Not strictly greater, as one checkpoint usually spans several samples.
    EXPECT_GE(c, reached) << "checkpoints come in order";
    reached = c;
    if (s["mission"]["state"] == "running") {
      EXPECT_TRUE(s["player"]["driving"].get<bool>());
    }
  }
  EXPECT_GE(reached, 5) << "the start, at least four checkpoints and the finish";
  const json start = firstMessage(r, "Gooooooo!");
  ASSERT_FALSE(start.is_null());
  // The clock runs down from 10 and the sample may come up to half a second after the start, so
  // 9.5 still has to pass.
  EXPECT_NEAR(start["mission"]["time"].get<double>(), 10.0, 0.6);
  const json finish = firstMessage(r, "CONGRATULATIONS!!! \n Time ");
  ASSERT_FALSE(finish.is_null()) << r["mission"];
  // 26 is the length of the prefix matched above, with the line break as one character; what
  // remains is the time.
  const std::string elapsed = finish["mission"]["message"].get<std::string>().substr(26);
  EXPECT_NE(elapsed.find(':'), std::string::npos) << elapsed;
  EXPECT_EQ(r["mission"]["state"], "passed");
}

// On quiet streets, so no car ahead holds the player's car before the start point.
TEST_F(MissionRun, StoppingHalfwayRunsTheClockOut) {
  json r = play("--quiet-streets", R"({"actions":[
    {"at":0.5,"do":"debug","command":"placePlayerAtMission","args":{"index":1}},
    {"do":"wait","until":"player.driving == true","timeout":3},
    {"after":2.5,"do":"hold","key":"w"},
    {"do":"wait","until":"mission.state == \"running\"","timeout":8},
    {"after":1,"do":"release","key":"w"},
    {"do":"hold","key":"space"},
    {"do":"wait","until":"mission.state == \"failed\"","timeout":20},
    {"after":0.5,"do":"quit"}
  ]})");
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
  EXPECT_EQ(r["mission"]["message"], "FAILED!!!");
  // The last frame may carry the clock a little past zero, so below zero counts as well.
  EXPECT_LE(r["mission"]["time"].get<double>(), 0.0);
}

TEST_F(MissionRun, WalkingIntoAStartPointAsksForAVehicle) {
  json r = play("", R"({"actions":[
    {"at":0.5,"do":"debug","command":"placePlayer","args":{"near":"PONTO"}},
    {"after":0.5,"do":"quit"}
  ]})");
  // The player was placed on foot: the start point answers with a message and the mission stays
  // idle.
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
  EXPECT_EQ(r["mission"]["message"], "you need a vehicle");
  EXPECT_EQ(r["mission"]["state"], "idle");
}

}  // namespace
