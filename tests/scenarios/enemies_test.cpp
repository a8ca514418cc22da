#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

// The real program, headless, in the real city with its enemy posts.
struct Enemies : ::testing::Test {
  BoulevardRun run{std::string("enemies_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};

  // ASSERT can't be used in a method that returns a value, so a failed run is recorded and its
  // report is still read.
  json play(const std::string& args, const std::string& script) {
    EXPECT_TRUE(run.play("--scene 2 " + args, script)) << run.output();
    json r = run.report();
    EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
    return r;
  }
};

TEST_F(Enemies, EachPostOfTheCityBringsAnEnemyWhenThePlayerComesBy) {
  std::string actions;
  for (const char* post : {"EnemyPostPlaza", "EnemyPostPier", "EnemyPostBackStreet"})
    actions += std::string(R"({"after":0.5,"do":"placePlayer","near":")") + post + R"("},
      {"do":"wait","until":"enemy.nearest.distance < 6","timeout":3},)";
  const json r = play("--report-every 0.5", R"({"actions":[)" + actions + R"({"after":0.5,"do":"quit"}]})");
  EXPECT_GE(r["objects"]["enemies"].get<int>(), 1);
  EXPECT_EQ(r["enemy"]["nearest"]["emotion"], "walking");
}

// In a fight the view rises over the player (camera.fightView 1) and the two bodies keep
// their distance however the enemy steps in; the view settles once the fight is over.
TEST_F(Enemies, AFightRaisesTheViewAndKeepsTheFightersApart) {
  std::string presses;
  for (int i = 0; i < 12; ++i) presses += R"({"after":0.6,"do":"press","key":"e"},)";
  const json r = play("--report-every 0.1", R"({"actions":[
    {"at":0.5,"do":"debug","command":"spawnEnemy","args":{"ahead":1.6,"courage":101,"life":500}},
    {"at":0.7,"do":"press","key":"e"},)" + presses + R"(
    {"do":"wait","until":"camera.fightView == 1","timeout":3},
    {"after":4,"do":"debug","command":"placePlayer","args":{"position":[0,0,0]}},
    {"do":"wait","until":"camera.fightView == 0","timeout":4},
    {"after":0.1,"do":"quit"}]})");
  double closest = 10.0;
  int fighting = 0;
  for (const json& s : r["samples"]) {
    const json& e = s["enemy"]["nearest"];
    if (e.is_null() || s["camera"]["fightView"].get<double>() < 1.0) continue;
    ++fighting;
    closest = std::min(closest, e["distance"].get<double>());
  }
  EXPECT_GT(fighting, 20) << "the view rose for the fight";
  EXPECT_GE(closest, 0.8) << "the fighters' bodies passed into each other";
}

// On quiet streets: with the crowd and the traffic about, how long the fight takes would be
// a matter of their chance.
TEST_F(Enemies, APunchedEnemyFightsBackHurtsThePlayerAndFallsAsARagdollThenGoes) {
  std::string presses;
  for (int i = 0; i < 90; ++i) presses += R"({"after":0.5,"do":"press","key":"e"},)";
  const json r = play("--quiet-streets --report-every 0.25", R"({"actions":[
    {"at":0.5,"do":"debug","command":"spawnEnemy","args":{"ahead":1.2,"courage":101,"life":6}},
    {"at":0.6,"do":"press","key":"e"},)" + presses + R"(
    {"do":"wait","until":"objects.enemies == 0","timeout":12},
    {"after":0.5,"do":"quit"}]})");
  double fought = -1, hurt = -1, died = -1, gone = -1;
  for (const json& s : r["samples"]) {
    const double t = s["time"].get<double>();
    const json& e = s["enemy"]["nearest"];
    if (fought < 0 && e.is_object() && e["emotion"] == "attack") fought = t;
    if (hurt < 0 && s["player"]["protection"].get<double>() + s["player"]["life"].get<double>() < 150.0) hurt = t;
    if (died < 0 && e.is_object() && e["dead"] == true) died = t;
    if (died >= 0 && gone < 0 && s["objects"]["enemies"] == 0) gone = t;
  }
  ASSERT_GE(fought, 0.0) << "it turns to fight";
  ASSERT_GE(hurt, 0.0) << "its blows land";
  EXPECT_GT(hurt, fought);
  ASSERT_GE(died, 0.0) << "the player's blows bring it down";
  ASSERT_GE(gone, 0.0);
  EXPECT_NEAR(gone - died, 10.0, 0.6) << "the body lies and fades for ten seconds";
}

TEST_F(Enemies, AnEnemyWandersForTwoMinutesThenGoesWithItsGuideWhenTheCameraIsFar) {
  // On quiet streets: a seated driver made for a passing car comes and goes in the count.
  const json start = play("--quiet-streets --seconds 0.2", R"({"actions":[]})")["player"]["position"];
  std::string follow;
  for (int i = 0; i < 40; ++i) follow += R"({"after":3,"do":"placePlayer","near":"SpawnedEnemy"},)";
  // Back where it started, where the count was taken, and far from where the enemy went.
  const std::string far = "[" + std::to_string(start["x"].get<double>()) + ", " + std::to_string(start["y"].get<double>()) +
                          ", " + std::to_string(start["z"].get<double>()) + "]";
  const json r = play("--quiet-streets --report-every 1", R"({"actions":[
    {"at":1.5,"do":"debug","command":"spawnEnemy","args":{}},)" + follow + R"(
    {"after":1,"do":"placePlayer","position":)" + far + R"(},
    {"do":"wait","until":"enemy.nearest == null","timeout":3},
    {"after":6,"do":"quit"}]})");
  const json base = sampleAt(r, 1.0);
  ASSERT_TRUE(base.is_object());
  double walked = 0;
  json last;
  for (const json& s : r["samples"]) {
    const double t = s["time"].get<double>();
    if (t < 3 || t > 121) continue;
    EXPECT_TRUE(s["enemy"]["nearest"].is_object()) << "at " << t;
    if (!last.is_null()) walked += flatDistance(last["player"]["position"], s["player"]["position"]);
    last = s;
  }
  EXPECT_GT(walked, 40.0) << "the player, kept beside it, went where it went";
  EXPECT_EQ(r["objects"]["enemies"], 0);
  // Other things come and go for a moment (a splash, a fallen panel): the least count of
  // the last seconds is the city's own.
  const double end = r["time"].get<double>();
  int least = -1;
  for (const json& s : r["samples"])
    if (s["time"].get<double>() > end - 5.0 && (least < 0 || s["spawn"]["liveObjects"].get<int>() < least))
      least = s["spawn"]["liveObjects"].get<int>();
  EXPECT_EQ(least, base["spawn"]["liveObjects"].get<int>()) << "the enemy and its guide are gone";
}

}  // namespace
