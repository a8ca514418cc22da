#include <gtest/gtest.h>

#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

// The real program from its first scene: through the menu to the city and back, with
// the settings changed on the way, and a second start that finds them.
TEST(MenuRun, SettingsChangedInTheMenusAreKeptAndInForceAfterARestart) {
  BoulevardRun run("menu_run");
  ASSERT_TRUE(run.play("", R"({"actions":[
    {"do":"wait","until":"scene == \"Start\"","timeout":15},
    {"after":0.5,"do":"tap","widget":"DropLanguage"},
    {"after":0.3,"do":"tap","widget":"DropLanguage#3"},
    {"after":0.3,"do":"tap","widget":"Graphic"},
    {"after":0.3,"do":"tap","widget":"Save"},
    {"after":0.3,"do":"tap","widget":"Play"},
    {"do":"wait","until":"scene == \"City\"","timeout":15},
    {"after":1,"do":"tap","widget":"Pause"},
    {"after":0.3,"do":"wait","until":"menu.panel == true","timeout":2},
    {"after":0.3,"do":"tap","widget":"SaveSettings"},
    {"after":0.3,"do":"tap","widget":"ExitToMenu"},
    {"do":"wait","until":"scene == \"Start\"","timeout":15},
    {"after":0.5,"do":"quit"}
  ]})")) << run.output();
  json r = run.report();
  ASSERT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
  EXPECT_EQ(r["settings"]["LocaleKey"], 2) << r["settings"];
  EXPECT_EQ(r["settings"]["Graphic"], 2) << r["settings"];
  EXPECT_EQ(r["locale"], 2);

  ASSERT_TRUE(run.play("--scene 1", R"({"actions":[{"at":1,"do":"quit"}]})")) << run.output();
  json again = run.report();
  EXPECT_EQ(again["locale"], 2) << "the language comes back with the next start";
  EXPECT_EQ(again["settings"]["Graphic"], 2);
  EXPECT_EQ(again["menu"]["panel"], false);
}

}  // namespace
