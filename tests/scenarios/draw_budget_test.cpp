#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/BoulevardRun.h"

namespace {

// The real program in a phone-sized offscreen window at the start of the busy street, at
// the default preset: every frame's draw calls and triangles, from when the hour is set
// and the crowd has filled in. Counts only, never times.
struct DrawBudget : ::testing::Test {
  static constexpr int MostCalls = 150;
  static constexpr long MostTriangles = 300000;
  BoulevardRun run{"draw_budget"};

  // The samples of the frames from 4 s on (of five); empty with no GL here.
  std::vector<nlohmann::json> frames(int hour) {
    const std::string script = R"({"actions":[{"do":"wait","until":"clock.hour != null"},{"do":"setHour","hour":)" +
                               std::to_string(hour) + "}]}";
    const bool ended = run.playInWindow(
        "--scene 2 --width 1280 --height 720 --frame-time 0.0166667 --frames 300 --report-every 0.0166", script);
    if (run.noWindow()) return {};
    EXPECT_TRUE(ended) << run.output();
    const nlohmann::json r = run.report();
    std::vector<nlohmann::json> kept;
    if (!r.is_object() || !r["samples"].is_array()) {
      ADD_FAILURE() << "no samples: " << run.output();
      return kept;
    }
    for (const nlohmann::json& s : r["samples"])
      if (s.value("time", 0.0) >= 4.0 && s["render"]["drawCalls"].is_number()) kept.push_back(s);
    return kept;
  }

  void expectWithinBudget(int hour) {
    const std::vector<nlohmann::json> seen = frames(hour);
    if (seen.empty() && run.noWindow()) GTEST_SKIP() << "no GL here";
    ASSERT_GE(seen.size(), 30u) << run.output();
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
