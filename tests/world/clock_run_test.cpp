#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The real program, headless, in the city with a script that sets the clock.
TEST(ClockRun, ASceneSetToNineAtNightReportsNoDayAndKeepsTheHour) {
  const fs::path dir = fs::temp_directory_path() / ("clock_run_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "night.json") << R"({"actions":[
    {"do":"wait","until":"scene == \"City\" && clock.hour != null","timeout":30},
    {"do":"setHour","hour":21},
    {"after":1,"do":"quit"}
  ]})";
  const std::string cmd = std::string(BOULEVARD_BINARY_DIR) + "/boulevard --headless --scene 2 --config-dir " +
                          (dir / "config").string() + " --script " + (dir / "night.json").string() + " --report " +
                          (dir / "report.json").string() + " >/dev/null 2>" + (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(dir / "report.json");
  const nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report["script"]["error"], nullptr);
  EXPECT_EQ(report["clock"]["day"], false);
  EXPECT_EQ(report["clock"]["rain"], false);
  const float hour = report["clock"]["hour"].get<float>();
  EXPECT_GE(hour, 21.0f);
  EXPECT_LT(hour, 21.1f);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The real program, headless: a script starts rain and the spell outlasts the cross-fade.
TEST(ClockRun, AScriptStartsRainAndTheReportSaysItRains) {
  const fs::path dir = fs::temp_directory_path() / ("rain_run_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "rain.json") << R"({"actions":[
    {"do":"wait","until":"scene == \"City\" && clock.hour != null","timeout":30},
    {"do":"startRain"},
    {"do":"wait","until":"clock.rain","timeout":1},
    {"after":11,"do":"quit"}
  ]})";
  const std::string cmd = std::string(BOULEVARD_BINARY_DIR) + "/boulevard --headless --scene 2 --config-dir " +
                          (dir / "config").string() + " --script " + (dir / "rain.json").string() + " --report " +
                          (dir / "report.json").string() + " >/dev/null 2>" + (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(dir / "report.json");
  const nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report["script"]["error"], nullptr);
  EXPECT_EQ(report["clock"]["rain"], true);
  fs::remove_all(dir);
}

}  // namespace
