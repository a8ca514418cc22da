#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The real program in a phone-sized offscreen window at the start of the busy street, at
// the default preset: every frame's draw calls and triangles, from when the hour is set
// and the crowd has filled in. Counts only, never times.
struct DrawBudget : ::testing::Test {
  static constexpr int MostCalls = 150;
  static constexpr long MostTriangles = 300000;
  fs::path dir = fs::temp_directory_path() / ("draw_budget_" + std::to_string(::getpid()));
  std::string output;

  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // The samples of the frames from 4 s on (of five); empty with no GL here.
  std::vector<nlohmann::json> frames(int hour) {
    std::ofstream(dir / "hour.json") << R"({"actions":[{"do":"wait","until":"clock.hour != null"},{"do":"setHour","hour":)" << hour
                                     << "}]}";
    const fs::path report = dir / "report.json", log = dir / "out.txt";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " BOULEVARD_BINARY_DIR
                            "/boulevard --scene 2 --width 1280 --height 720 --frame-time 0.0166667 --frames 300 --config-dir '" +
                            (dir / "config").string() + "' --script '" + (dir / "hour.json").string() + "' --report '" + report.string() +
                            "' --report-every 0.0166 > '" + log.string() + "' 2>&1";
    const int code = std::system(cmd.c_str());
    std::stringstream out;
    out << std::ifstream(log).rdbuf();
    output = out.str();
    if (output.find("no window") != std::string::npos) return {};
    EXPECT_EQ(code, 0) << output;
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    std::vector<nlohmann::json> kept;
    if (!r.is_object() || !r["samples"].is_array()) {
      ADD_FAILURE() << "no samples: " << output;
      return kept;
    }
    for (const nlohmann::json& s : r["samples"])
      if (s.value("time", 0.0) >= 4.0 && s["render"]["drawCalls"].is_number()) kept.push_back(s);
    return kept;
  }

  void expectWithinBudget(int hour) {
    const std::vector<nlohmann::json> seen = frames(hour);
    if (seen.empty() && output.find("no window") != std::string::npos) GTEST_SKIP() << "no GL here";
    ASSERT_GE(seen.size(), 30u) << output;
    int most = 0;
    long mostTriangles = 0;
    for (const nlohmann::json& s : seen) {
      most = std::max(most, s["render"]["drawCalls"].get<int>());
      mostTriangles = std::max(mostTriangles, s["render"]["triangles"].get<long>());
    }
    EXPECT_LE(most, MostCalls) << "hour " << hour;
    EXPECT_LE(mostTriangles, MostTriangles) << "hour " << hour;
    EXPECT_GT(most, 40) << "the street drawn at all";
  }
};

TEST_F(DrawBudget, TheStartStreetAtNoonKeepsEveryFrameWithinBudget) { expectWithinBudget(12); }

TEST_F(DrawBudget, TheStartStreetAtNightKeepsEveryFrameWithinBudget) { expectWithinBudget(22); }

}  // namespace
