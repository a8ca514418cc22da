#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double WalkSpeed = 3.0;  // the player template's walking speed, m/s

// The real program, headless, in the real city, driven by a script.
struct CityPlayer : ::testing::Test {
  fs::path dir;
  std::string errors;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("scenario_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the script; the report, with a sample every `every` game seconds.
  json play(const std::string& script, double every = 0.5) {
    std::ofstream(dir / "script.json") << script;
    const std::string cmd = std::string(BOULEVARD_BINARY_DIR) + "/boulevard --headless --scene 2 --config-dir " +
                            (dir / "config").string() + " --script " + (dir / "script.json").string() +
                            " --report " + (dir / "report.json").string() + " --report-every " +
                            std::to_string(every) + " >" + (dir / "out.txt").string() + " 2>" +
                            (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    errors = err.str();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors;
    std::ifstream in(dir / "report.json");
    return json::parse(in);
  }
};

// The sample taken at (or first after) game time t.
json sampleAt(const json& report, double t) {
  for (const json& s : report["samples"])
    if (s["time"].get<double>() >= t - 1e-3) return s;
  return nullptr;
}

double flatDistance(const json& a, const json& b) {
  const double dx = b["x"].get<double>() - a["x"].get<double>();
  const double dz = b["z"].get<double>() - a["z"].get<double>();
  return std::sqrt(dx * dx + dz * dz);
}

// Holds "Vertical" (and sprint, if asked) from 1 s to 4 s; the distance covered.
double walkedInThreeSeconds(CityPlayer& run, bool sprint) {
  std::string actions = R"({"at":1,"do":"axis","name":"Vertical","value":1},)";
  if (sprint) actions += R"({"at":1,"do":"hold","key":"left shift"},)";
  actions += R"({"at":4,"do":"axis","name":"Vertical","value":0},{"after":1,"do":"quit"})";
  json r = run.play("{\"actions\":[" + actions + "]}");
  EXPECT_EQ(r["scene"], "City");
  EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"];
  json before = sampleAt(r, 1.0);
  EXPECT_FALSE(before.is_null());
  EXPECT_FALSE(before["player"]["position"].is_null()) << "no player in the city";
  if (before.is_null() || before["player"]["position"].is_null()) return 0.0;
  return flatDistance(before["player"]["position"], r["player"]["position"]);
}

TEST_F(CityPlayer, HoldingVerticalForThreeSecondsWalksAboutThreeTimesTheSpeed) {
  EXPECT_NEAR(walkedInThreeSeconds(*this, false), 3 * WalkSpeed, 0.1 * 3 * WalkSpeed);
}

TEST_F(CityPlayer, SprintingCoversMoreGroundThanWalking) {
  EXPECT_GT(walkedInThreeSeconds(*this, true), 3 * WalkSpeed + 3.0);
}

TEST_F(CityPlayer, DyingBringsTheCityBackThroughTheOverlayWithAFreshPlayer) {
  json r = play(R"({"actions":[
    {"at":1,"do":"damagePlayer","amount":50},
    {"at":1.5,"do":"damagePlayer","amount":100},
    {"do":"wait","until":"player.life <= 0","timeout":1},
    {"do":"wait","until":"player.life == 100","timeout":20},
    {"after":0.5,"do":"quit"}
  ]})",
                0.25);
  EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"];
  EXPECT_EQ(r["scene"], "City");
  EXPECT_EQ(r["player"]["life"], 100.0);
  EXPECT_EQ(r["player"]["protection"], 50.0);
  // Two game seconds of slow motion before the overlay asks, two more before it loads.
  double died = -1, back = -1;
  for (const json& s : r["samples"]) {
    const json life = s["player"]["life"];
    if (died < 0 && life.is_number() && life.get<double>() <= 0) died = s["time"].get<double>();
    if (died >= 0 && back < 0 && life.is_number() && life.get<double>() == 100) back = s["time"].get<double>();
  }
  ASSERT_GE(died, 0.0);
  ASSERT_GE(back, 0.0);
  EXPECT_GE(back - died, 4.0);
  EXPECT_LT(back - died, 8.0);
}

}  // namespace

namespace {

// Three minutes of the autopilot in the city: the run ends cleanly and the player is
// still on the map, not through the ground or out past its edge.
TEST(CityLongRun, ThreeMinutesOfAutopilotKeepThePlayerInTheCity) {
  fs::path dir = fs::temp_directory_path() / ("scenario_long_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string cmd = std::string(BOULEVARD_BINARY_DIR) + "/boulevard --headless --scene 2 --seed 7 --autopilot --seconds 180 --config-dir " +
                          (dir / "config").string() + " --report " + (dir / "report.json").string() + " >" +
                          (dir / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  std::stringstream out;
  out << std::ifstream(dir / "out.txt").rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.str();
  json r = json::parse(std::ifstream(dir / "report.json"));
  fs::remove_all(dir);
  EXPECT_EQ(r["scene"], "City");
  EXPECT_EQ(r["frames"], 180 * 60);
  ASSERT_FALSE(r["player"]["position"].is_null());
  const json& p = r["player"]["position"];
  EXPECT_GT(p["y"].get<double>(), -2.0);
  EXPECT_LT(std::fabs(p["x"].get<double>()), 400.0);
  EXPECT_LT(std::fabs(p["z"].get<double>()), 400.0);
}

}  // namespace
