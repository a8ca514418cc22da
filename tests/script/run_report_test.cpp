/*
 * Tests the JSON report of a run and the frame-time percentiles in it, without starting the
 * program. A report collects its values from probes registered under dotted names in a registry
 * shared by the whole process, which is why the fixture clears it after each test. Samples can be
 * kept in a file of their own while a run goes on, and the final write joins them to the report.
 * The percentiles are compared with those of a full sort, and the field names with the tables in
 * the documentation.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "app/script/FrameTimeStats.h"
#include "app/script/RunReport.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

using nlohmann::json;

// The clock and the probes are global, so the first is reset before each test and the second
// emptied after it. A report created in a test body is already destroyed when TearDown runs.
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
  // Takes one key per round: for "player.life" the first round finds the dot at 6 and steps into
  // "player", the second starts at 7 and returns "life".
  std::size_t start = 0;
  while (true) {
    std::size_t dot = dotted.find('.', start);
    std::string key = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // A field that exists but holds null comes back as null, so callers can tell it from one that
    // is missing.
    if (!j.is_object() || !j.contains(key)) return "absent";
    // The child lives inside j, so it is copied out before j is overwritten.
    j = json(j[key]);
    if (dot == std::string::npos) return j;
    start = dot + 1;
  }
}

TEST_F(RunReportTest, HasEveryStandardFieldNullUntilASubsystemProbesIt) {
  RunReport report(runtime, 7);
  // Three frames of 1/60 s make the 0.05 s expected below. The tolerance there allows for
  // single-precision rounding.
  for (int i = 0; i < 3; ++i) runtime.frame(1.0f / 60.0f);
  json r = report.full();
  for (const std::string& f : RunReport::standardFields()) EXPECT_NE(at(r, f), json("absent")) << f;
  EXPECT_EQ(at(r, "player.life"), nullptr);
  EXPECT_EQ(at(r, "objects.buses"), nullptr);
  EXPECT_EQ(r["frames"], 3);
  EXPECT_EQ(r["seed"], 7);
  EXPECT_EQ(r["scene"], "City");
  EXPECT_NEAR(r["time"].get<double>(), 0.05, 1e-5);
  // No frame time was recorded, and the report says null for that, not 0.
  EXPECT_EQ(r["frameTime"], (json{{"median", nullptr}, {"p99", nullptr}}));
  EXPECT_EQ(r["script"]["error"], nullptr);
}

TEST_F(RunReportTest, ProbesFillTheirFieldsAndNewOnesJoinTheReport) {
  RunReport report(runtime, 1);
  ReportProbes::add("player.position", [] { return ReportProbes::vec3({1, 2, 3}); });
  ReportProbes::add("player.life", [] { return json(80); });
  ReportProbes::add("traffic.jams", [] { return json(2); });
  // The throwing probe must not take the other fields down with it.
  ReportProbes::add("clock.hour", []() -> json { throw std::runtime_error("no clock"); });
  json r = report.snapshot();
  EXPECT_EQ(r["player"]["position"], (json{{"x", 1}, {"y", 2}, {"z", 3}}));
  EXPECT_EQ(r["player"]["life"], 80);
  EXPECT_EQ(r["traffic"]["jams"], 2);
  EXPECT_EQ(r["clock"]["hour"], nullptr);  // a failing probe reads null
  // No probe is named "player.position.y": the lookup goes into the object that the
  // "player.position" probe returns.
  EXPECT_EQ(ReportProbes::lookup("player.position.y"), 2);
  EXPECT_EQ(ReportProbes::lookup("player.position.w"), nullptr);
  EXPECT_TRUE(RunReport::knowsField("player"));
  EXPECT_TRUE(RunReport::knowsField("player.position.y"));
  EXPECT_TRUE(RunReport::knowsField("traffic.jams"));
  // A known group does not vouch for what is below it, so a misspelt field is still caught.
  EXPECT_FALSE(RunReport::knowsField("player.drivin"));
}

TEST_F(RunReportTest, TheRunsOwnProbesGoWithTheReport) {
  { RunReport report(runtime, 1); }
  // The block above has already destroyed the report, and its probes must be gone with it. Looking
  // up an unregistered name gives null.
  EXPECT_FALSE(ReportProbes::has("frames"));
  EXPECT_EQ(ReportProbes::lookup("scene"), nullptr);
}

TEST_F(RunReportTest, WritesValidJsonAndSaysWhenItCannot) {
  RunReport report(runtime, 1);
  auto path = std::filesystem::temp_directory_path() / "boulevard_report_test.json";
  std::string error;
  ASSERT_TRUE(report.write(path.string(), error)) << error;
  EXPECT_EQ(json::parse(std::ifstream(path))["samples"], json::array());
  report.recordFrame(1.0);
  // From here on samples go to the side file. The progress report then holds null in their place,
  // while the final write puts both of them back into the list.
  report.keepSamplesIn(path.string() + ".samples");
  EXPECT_EQ(report.sample(), "");
  EXPECT_EQ(report.sample(), "");
  ASSERT_TRUE(report.writeProgress(path.string(), error)) << error;
  EXPECT_EQ(json::parse(std::ifstream(path))["samples"], nullptr) << "the samples so far are in their own file";
  ASSERT_TRUE(report.write(path.string(), error)) << error;
  json back = json::parse(std::ifstream(path));
  EXPECT_EQ(back["frameTime"]["median"], 1.0);
  ASSERT_EQ(back["samples"].size(), 2u);
  EXPECT_EQ(back["samples"][1]["scene"], "City");
  report.removeSamplesFile();
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".samples"));
  std::filesystem::remove(path);
  // The folder does not exist, so the write has to return false and name the path in its error.
  EXPECT_FALSE(report.write("/nonexistent/dir/report.json", error));
  EXPECT_NE(error.find("cannot write the report to /nonexistent/dir/report.json"), std::string::npos);
}

// A sample costs the same however many came before: one write of the same size, and the
// report written while the run goes on stays the same size; memory holds none of them.
TEST_F(RunReportTest, TenThousandSamplesCostTheSamePerSampleAsAHundred) {
  // The process id keeps test processes running side by side from writing to the same files.
  const auto path = std::filesystem::temp_directory_path() / ("boulevard_samples_test_" + std::to_string(::getpid()) + ".json");
  RunReport report(runtime, 1);
  report.keepSamplesIn(path.string() + ".samples");
  std::string error;
  struct Cost {
    double bytesPerSample, writesPerSample;
    std::uintmax_t progressBytes;
  };
  // The count carries on between calls: the second call adds 9900 samples to the 100 already
  // there, and the averages cover all of them.
  auto costAfter = [&](std::size_t samples) {
    while (report.samples()->count() < samples) EXPECT_EQ(report.sample(), "");
    EXPECT_TRUE(report.writeProgress(path.string(), error)) << error;
    const double n = static_cast<double>(samples);
    return Cost{static_cast<double>(report.samples()->bytes()) / n, static_cast<double>(report.samples()->writes()) / n,
                std::filesystem::file_size(path)};
  };
  const Cost hundred = costAfter(100), tenThousand = costAfter(10000);
  // Exact equality is possible because no frame runs in between, so every sample has the same text
  // and length.
  EXPECT_EQ(hundred.bytesPerSample, tenThousand.bytesPerSample);
  EXPECT_EQ(hundred.writesPerSample, 1.0);
  EXPECT_EQ(tenThousand.writesPerSample, 1.0);
  EXPECT_EQ(hundred.progressBytes, tenThousand.progressBytes);
  // The counter has to agree with what is really on disk, or the comparisons above would prove
  // nothing.
  EXPECT_EQ(std::filesystem::file_size(path.string() + ".samples"), report.samples()->bytes());
  ASSERT_TRUE(report.write(path.string(), error)) << error;
  EXPECT_EQ(json::parse(std::ifstream(path))["samples"].size(), 10000u);
  report.removeSamplesFile();
  std::filesystem::remove(path);
}

// The nearest-rank percentile of every sample, as the report once computed it.
double exactPercentile(std::vector<double> v, double q) {
  // v is a copy, so sorting it leaves the caller's list alone. The rank counts from 1: with two
  // values and q 0.99, ceil(1.98) is 2, which picks v[1]. v must not be empty.
  std::sort(v.begin(), v.end());
  auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

TEST(FrameTimeStats, PercentilesStayWithinAPercentOfTheSortedSamples) {
  // A fixed seed, so the generator produces the same sequence in every run.
  std::mt19937 rng(7);
  std::lognormal_distribution<double> steady(std::log(4.0), 0.3);
  std::uniform_real_distribution<double> anyRate(0.05, 900.0);
  struct Case {
    const char* name;
    std::function<double(int)> frame;
    int frames;
  };
  // In the hitch case every 50th of 5000 frames is slow, which makes 100 or 2%. The 99th
  // percentile has rank 4950, beyond the 4900 normal frames, so it must come out near 180 ms and
  // not near 2.
  const Case cases[] = {
      {"1..100 ms in reverse", [](int i) { return 100.0 - i; }, 100},
      {"steady around 4 ms", [&](int) { return steady(rng); }, 20000},
      {"2 ms with a hitch every 50 frames", [](int i) { return i % 50 == 0 ? 180.0 : 2.0 + 0.001 * (i % 7); }, 5000},
      {"anything from 50 us to 0.9 s", [&](int) { return anyRate(rng); }, 3000},
  };
  for (const Case& c : cases) {
    FrameTimeStats s;
    std::vector<double> all;
    for (int i = 0; i < c.frames; ++i) {
      double ms = c.frame(i);
      s.add(ms);
      all.push_back(ms);
    }
    for (double q : {0.5, 0.99}) {
      double exact = exactPercentile(all, q);
      // The tolerance is relative: 1% of 180 ms allows 1.8 ms, 1% of 4 ms only 0.04.
      EXPECT_NEAR(s.percentile(q), exact, exact * 0.01) << c.name << " q " << q;
    }
  }
  FrameTimeStats one;
  one.add(3.5);
  EXPECT_EQ(one.median(), 3.5);
  EXPECT_EQ(one.p99(), 3.5);
  one.add(1000);  // one slow frame in two is the 99th percentile
  EXPECT_EQ(one.p99(), 1000);
  // With two values the median has rank ceil(0.5 * 2) = 1, the smaller one.
  EXPECT_EQ(one.median(), 3.5);
}

}  // namespace

// The names in the first column of the field tables of docs/scripting.md.
static std::vector<std::string> documentedFields() {
  // If the file cannot be opened the list stays empty, which the caller's check on the count
  // catches.
  std::ifstream doc(std::string(BOULEVARD_SOURCE_DIR) + "/docs/scripting.md");
  std::vector<std::string> out;
  bool fieldTable = false;
  for (std::string line; std::getline(doc, line);) {
    // A header row opens a field table and the first line that does not start with a bar closes
    // it, so other tables are passed over.
    if (line.rfind("| field", 0) == 0) fieldTable = true;
    if (line.empty() || line[0] != '|') fieldTable = false;
    if (!fieldTable || line.rfind("| `", 0) != 0) continue;
    // The search starts behind the three characters "| `". For "| `player.life` |" it stops at 14,
    // and 14 - 3 = 11 characters are taken.
    const std::size_t end = line.find('`', 3);
    if (end != std::string::npos) out.push_back(line.substr(3, end - 3));
  }
  return out;
}

// A script may wait on any field the docs name before the subsystem that fills it runs
// (the main menu's update button, the city's panel, the autopilot's state).
TEST_F(RunReportTest, TheScriptCheckerKnowsEveryDocumentedFieldBeforeItsSubsystemRuns) {
  // No frame is run, so only names known in advance or registered by the report itself can pass.
  RunReport report(runtime, 1);
  const std::vector<std::string> fields = documentedFields();
  ASSERT_GT(fields.size(), 40u) << "the docs' field tables were not found";
  for (const std::string& f : fields) {
    // These are exempt from the check. The rfind call at position 0 tests for a prefix, so it
    // covers whatever starts with frameTime.
    const bool writtenAtTheEnd = f == "samples" || f == "script.error" || f.rfind("frameTime", 0) == 0;
    EXPECT_TRUE(writtenAtTheEnd || RunReport::knowsField(f)) << f;
  }
}
