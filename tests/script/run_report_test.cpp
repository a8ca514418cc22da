#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/script/FrameTimeStats.h"
#include "app/script/RunReport.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

using nlohmann::json;

struct RunReportTest : ::testing::Test {
  Runtime runtime;
  void SetUp() override {
    TimeControl::reset();
    runtime.setScene(std::make_unique<Scene>("City", 2));
  }
  void TearDown() override { ReportProbes::clear(); }
};

// The value at a dotted field, or "absent".
json at(json j, const std::string& dotted) {
  std::size_t start = 0;
  while (true) {
    std::size_t dot = dotted.find('.', start);
    std::string key = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!j.is_object() || !j.contains(key)) return "absent";
    j = json(j[key]);
    if (dot == std::string::npos) return j;
    start = dot + 1;
  }
}

TEST_F(RunReportTest, HasEveryStandardFieldNullUntilASubsystemProbesIt) {
  RunReport report(runtime, 7);
  for (int i = 0; i < 3; ++i) runtime.frame(1.0f / 60.0f);
  json r = report.full();
  for (const std::string& f : RunReport::standardFields()) EXPECT_NE(at(r, f), json("absent")) << f;
  EXPECT_EQ(at(r, "player.life"), nullptr);
  EXPECT_EQ(at(r, "objects.buses"), nullptr);
  EXPECT_EQ(r["frames"], 3);
  EXPECT_EQ(r["seed"], 7);
  EXPECT_EQ(r["scene"], "City");
  EXPECT_NEAR(r["time"].get<double>(), 0.05, 1e-5);
  EXPECT_EQ(r["frameTime"], (json{{"median", nullptr}, {"p99", nullptr}}));
  EXPECT_EQ(r["script"]["error"], nullptr);
  EXPECT_EQ(r["samples"], json::array());
}

TEST_F(RunReportTest, ProbesFillTheirFieldsAndNewOnesJoinTheReport) {
  RunReport report(runtime, 1);
  ReportProbes::add("player.position", [] { return ReportProbes::vec3({1, 2, 3}); });
  ReportProbes::add("player.life", [] { return json(80); });
  ReportProbes::add("traffic.jams", [] { return json(2); });
  ReportProbes::add("clock.hour", []() -> json { throw std::runtime_error("no clock"); });
  json r = report.snapshot();
  EXPECT_EQ(r["player"]["position"], (json{{"x", 1}, {"y", 2}, {"z", 3}}));
  EXPECT_EQ(r["player"]["life"], 80);
  EXPECT_EQ(r["traffic"]["jams"], 2);
  EXPECT_EQ(r["clock"]["hour"], nullptr);  // a failing probe reads null
  EXPECT_EQ(ReportProbes::lookup("player.position.y"), 2);
  EXPECT_EQ(ReportProbes::lookup("player.position.w"), nullptr);
  EXPECT_TRUE(RunReport::knowsField("player"));
  EXPECT_TRUE(RunReport::knowsField("player.position.y"));
  EXPECT_TRUE(RunReport::knowsField("traffic.jams"));
  EXPECT_FALSE(RunReport::knowsField("player.drivin"));
}

TEST_F(RunReportTest, TheRunsOwnProbesGoWithTheReport) {
  { RunReport report(runtime, 1); }
  EXPECT_FALSE(ReportProbes::has("frames"));
  EXPECT_EQ(ReportProbes::lookup("scene"), nullptr);
}

TEST_F(RunReportTest, WritesValidJsonAndSaysWhenItCannot) {
  RunReport report(runtime, 1);
  report.recordFrame(1.0);
  report.sample();
  auto path = std::filesystem::temp_directory_path() / "boulevard_report_test.json";
  std::string error;
  ASSERT_TRUE(report.write(path.string(), error)) << error;
  std::ifstream in(path);
  json back = json::parse(in);
  EXPECT_EQ(back["frameTime"]["median"], 1.0);
  EXPECT_EQ(back["samples"].size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".writing"));
  std::filesystem::remove(path);
  EXPECT_FALSE(report.write("/nonexistent/dir/report.json", error));
  EXPECT_NE(error.find("cannot write the report to /nonexistent/dir/report.json"), std::string::npos);
}

TEST(FrameTimeStats, MedianAndNinetyNinthPercentileByNearestRank) {
  FrameTimeStats s;
  for (int i = 100; i >= 1; --i) s.add(i);
  EXPECT_EQ(s.median(), 50);
  EXPECT_EQ(s.p99(), 99);
  s.add(1000);  // one slow frame in 101 is above the 99th percentile
  EXPECT_EQ(s.p99(), 100);
  FrameTimeStats one;
  one.add(3.5);
  EXPECT_EQ(one.median(), 3.5);
  EXPECT_EQ(one.p99(), 3.5);
}

}  // namespace
