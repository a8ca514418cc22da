#include <gtest/gtest.h>

#include "support/BoulevardRun.h"

namespace {

// The real program, headless, in the city with a script that sets the clock.
TEST(ClockRun, ASceneSetToNineAtNightReportsNoDayAndKeepsTheHour) {
  BoulevardRun run("clock_run");
  const char* script = R"({"actions":[
    {"do":"wait","until":"scene == \"City\" && clock.hour != null","timeout":30},
    {"do":"setHour","hour":21},
    {"after":1,"do":"quit"}
  ]})";
  ASSERT_TRUE(run.play("--scene 2", script)) << run.output();
  const nlohmann::json report = run.report();
  EXPECT_EQ(report["script"]["error"], nullptr);
  EXPECT_EQ(report["clock"]["day"], false);
  EXPECT_EQ(report["clock"]["rain"], false);
  const float hour = report["clock"]["hour"].get<float>();
  EXPECT_GE(hour, 21.0f);
  EXPECT_LT(hour, 21.1f);
}

}  // namespace

namespace {

// The real program, headless: a script starts rain and the spell outlasts the cross-fade.
TEST(ClockRun, AScriptStartsRainAndTheReportSaysItRains) {
  BoulevardRun run("rain_run");
  const char* script = R"({"actions":[
    {"do":"wait","until":"scene == \"City\" && clock.hour != null","timeout":30},
    {"do":"startRain"},
    {"do":"wait","until":"clock.rain","timeout":1},
    {"after":11,"do":"quit"}
  ]})";
  ASSERT_TRUE(run.play("--scene 2", script)) << run.output();
  const nlohmann::json report = run.report();
  EXPECT_EQ(report["script"]["error"], nullptr);
  EXPECT_EQ(report["clock"]["rain"], true);
}

}  // namespace
