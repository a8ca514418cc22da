#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The real program, in a scratch folder, with scripts that carry the real seconds of
// each frame as a recording does: a run at any frame rate, replayed exactly.
struct RealTimeRun : ::testing::Test {
  fs::path dir;
  std::string output;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("boulevard_realtime_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path write(const std::string& name, const json& doc) {
    std::ofstream(dir / name) << doc.dump(1);
    return dir / name;
  }
  std::string read(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
  }
  // The program's exit status; before: what runs before it in the shell (env).
  int run(const std::string& args, const std::string& before = "") {
    std::string cmd = before + " " BOULEVARD_BINARY_DIR "/boulevard --config-dir " + (dir / "config").string() + " " +
                      args + " >" + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    output = read(dir / "out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  json report(const std::string& name) { return json::parse(read(dir / name)); }
};

// Frames of about 23 a second, none like the next (between 30 and 57 ms).
json unevenFrames(int count) {
  json times = json::array();
  for (int i = 0; i < count; ++i) times.push_back(0.03 + 0.027 * std::fmod(i * 0.618034, 1.0));
  return times;
}

json walk(const json& frameTimes) {
  return {{"actions", {{{"at", 0}, {"do", "hold"}, {"key", "w"}}, {{"at", 2.9}, {"do", "quit"}}}},
          {"frameTimes", frameTimes}};
}

double distance(const json& a, const json& b) {
  return std::hypot(b["x"].get<double>() - a["x"].get<double>(), b["z"].get<double>() - a["z"].get<double>());
}

TEST_F(RealTimeRun, APlayerAtTwentyFramesASecondWalksAsFarPerRealSecondAsAtSixty) {
  json start;
  double perSecond[2] = {0, 0};
  const double frameTimes[2] = {0.05, 1.0 / 60.0};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(frameTimes[i]);
    const int frames = static_cast<int>(std::lround(3.0 / frameTimes[i]));
    json times = json::array();
    for (int f = 0; f < frames; ++f) times.push_back(frameTimes[i]);
    const std::string name = "walk" + std::to_string(i);
    ASSERT_EQ(run("--headless --scene 2 --script " + write(name + ".json", walk(times)).string() + " --report-every 0.5 --report " +
                  (dir / (name + "-report.json")).string()),
              0)
        << output;
    const json r = report(name + "-report.json");
    ASSERT_GE(r["samples"].size(), 5u);
    // From half a second (walking at full pace) to the end.
    json from;
    for (const json& sample : r["samples"])
      if (from.is_null() && sample["time"].get<double>() >= 0.5 - 1e-3) from = sample;
    ASSERT_FALSE(from.is_null());
    perSecond[i] = distance(from["player"]["position"], r["player"]["position"]) /
                   (r["time"].get<double>() - from["time"].get<double>());
    EXPECT_GT(perSecond[i], 1.0) << "the player walked";
  }
  EXPECT_NEAR(perSecond[0] / perSecond[1], 1.0, 0.03);
}

TEST_F(RealTimeRun, ARunAtAnUnevenFrameRateRecordedReplaysToTheSameWorld) {
  json script = {{"actions",
                  {{{"at", 0}, {"do", "hold"}, {"key", "w"}},
                   {{"at", 1.0}, {"do", "press"}, {"finger", 0}, {"x", 250}, {"y", 200}},
                   {{"at", 1.2}, {"do", "drag"}, {"finger", 0}, {"x", 300}, {"y", 320}, {"over", 0.5}},
                   {{"at", 2.0}, {"do", "release"}, {"finger", 0}},
                   {{"at", 2.5}, {"do", "press"}, {"button", "Jump"}},
                   {{"at", 3.5}, {"do", "quit"}}}},
                 {"frameTimes", unevenFrames(200)}};
  ASSERT_EQ(run("--headless --scene 2 --seed 5 --autopilot --script " + write("uneven.json", script).string() + " --record " +
                (dir / "rec.json").string() + " --report " + (dir / "a.json").string()),
            0)
      << output;
  const json recorded = json::parse(read(dir / "rec.json"));
  ASSERT_TRUE(recorded["frameTimes"].is_array());
  const json original = report("a.json");
  ASSERT_EQ(recorded["frameTimes"].size(), original["frames"].get<std::size_t>());
  for (std::size_t i = 0; i < recorded["frameTimes"].size(); ++i)
    ASSERT_EQ(recorded["frameTimes"][i].get<float>(), script["frameTimes"][i].get<float>()) << "frame " << i;

  ASSERT_EQ(run("--headless --scene 2 --seed 5 --script " + (dir / "rec.json").string() + " --report " + (dir / "b.json").string()), 0)
      << output;
  const json replayed = report("b.json");
  EXPECT_EQ(replayed["frames"], original["frames"]);
  EXPECT_EQ(replayed["world"]["hash"], original["world"]["hash"]);

  // The frame times are part of the run: the same input at 60 frames a second is another game.
  json even = recorded;
  even.erase("frameTimes");
  ASSERT_EQ(run("--headless --scene 2 --seed 5 --script " + write("even.json", even).string() + " --report " + (dir / "c.json").string()), 0)
      << output;
  EXPECT_NE(report("c.json")["world"]["hash"], original["world"]["hash"]);
}

// Reading the report is watching, not playing: the autopilot's drive across the city
// (which steers by report fields) comes out the same however often the report is taken.
TEST_F(RealTimeRun, AReportTakenEverySecondLeavesTheGameAsItWas) {
  const std::string run_ = "--headless --scene 2 --autopilot --density 2 --seconds 200 --report ";
  ASSERT_EQ(run(run_ + (dir / "a.json").string()), 0) << output;
  ASSERT_EQ(run(run_ + (dir / "b.json").string() + " --report-every 1"), 0) << output;
  const json once = report("a.json"), often = report("b.json");
  EXPECT_GT(often["autopilot"]["trips"]["driven"].get<double>(), 100.0) << "the bot drove";
  EXPECT_EQ(often["world"]["hash"], once["world"]["hash"]);
}

TEST_F(RealTimeRun, FrameTimesThatCannotBeSteppedAreRefusedWithTheirPlace) {
  for (const json& bad : {json("fast"), json(json::array({0.016, -0.01})), json(json::array({0.016, 0.5}))}) {
    EXPECT_EQ(run("--headless --scene 0 --script " + write("bad.json", walk(bad)).string()), 2) << bad;
    EXPECT_NE(output.find("\"frameTimes\""), std::string::npos) << output;
  }
}

// In a real window held to 20 frames a second, every frame is whole (its wait included)
// and the game never runs ahead of the wall clock. (How far behind a loaded machine
// leaves it is not a test's business; the frame times above are.)
TEST_F(RealTimeRun, AWindowHeldToTwentyFramesASecondSaysSoAndNeverRunsAhead) {
  int code = run("--scene 2 --width 320 --height 240 --max-fps 20 --seconds 3 --report " + (dir / "w.json").string(),
                 "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
  if (output.find("no window") != std::string::npos) GTEST_SKIP() << "no GL context here: " << output;
  ASSERT_EQ(code, 0) << output;
  const json r = report("w.json");
  ASSERT_TRUE(r["fps"].is_number()) << r.dump(1);
  EXPECT_LE(r["fps"].get<double>(), 20.5);
  EXPECT_GE(r["frameTime"]["median"].get<double>(), 49.0);
  EXPECT_GT(r["time"].get<double>(), 0.0);
  EXPECT_LT(r["time"].get<double>(), 3.05);
}

}  // namespace
