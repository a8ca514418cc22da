#include <gtest/gtest.h>

#include "support/BoulevardRun.h"

namespace {

// From the first scene a player gets to the city: the intro opens the menu on its own,
// Return on the menu loads the city through the overlay.
TEST(MenuFlow, IntroOpensTheMenuAndPlayLoadsTheCity) {
  BoulevardRun run("scenario_menu");
  const char* script = R"({"actions":[
    {"at":1,"do":"wait","until":"scene == \"Start\"","timeout":15},
    {"after":0.5,"do":"press","key":"return"},
    {"after":0.1,"do":"wait","until":"scene == \"City\"","timeout":10}]})";
  ASSERT_TRUE(run.play("", script)) << run.output();
  auto report = run.report();
  EXPECT_EQ(report["scene"], "City");
  EXPECT_FALSE(report["player"]["position"].is_null());
  EXPECT_TRUE(report["script"]["error"].is_null()) << report["script"];
}

}  // namespace
