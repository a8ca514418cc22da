/*
 * Runs the built program over a range of city seeds and checks that the autopilot keeps moving in
 * each city, then compares map pictures to show that the seed decides the city. The first part
 * reads the samples in the run's report, the second the raw bytes of the PNG files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

// The city built when no --city-seed is given; the map test below fails if the two differ.
constexpr std::uint64_t GameCity = 20261222;

std::vector<std::uint64_t> seeds() {
  std::vector<std::uint64_t> s{GameCity};
  // Gives 7919, 15838 and so on up to 150461, so 20 cities with GameCity.
  for (std::uint64_t n = 1; n <= 19; ++n) s.push_back(n * 7919);
  return s;
}

class CitySeedRun : public ::testing::TestWithParam<std::uint64_t> {};

// Each generated city loads and a minute of the autopilot never leaves the player stuck:
// within any 15 s the player gets at least 3 m from where it was (a walk covers 45).
TEST_P(CitySeedRun, AMinuteOfAutopilotNeverLeavesThePlayerStuck) {
  const std::string seed = std::to_string(GetParam());
  BoulevardRun run("city_seed_" + seed);
  ASSERT_TRUE(run.play("--scene 2 --city-seed " + seed + " --seed " + seed + " --autopilot --seconds 60 --report-every 1"))
      << run.output();
  const json r = run.report();
  EXPECT_EQ(r["scene"], "City");
  EXPECT_EQ(r["cityseed"], GetParam());
  const json& samples = r["samples"];
  ASSERT_GE(samples.size(), 60u);
  // Samples are a second apart, so 15 steps make one window; with 60 samples, i runs from 0 to 44.
  for (std::size_t i = 0; i + 15 < samples.size(); ++i) {
    ASSERT_TRUE(samples[i]["player"]["position"].is_object()) << "no player at " << samples[i]["time"];
    double farthest = 0;
    // Takes the farthest point in the window, not the last, so walking out and back still counts
    // as moving.
    for (std::size_t j = i + 1; j <= i + 15; ++j)
      farthest = std::max(farthest, flatDistance(samples[i]["player"]["position"], samples[j]["player"]["position"]));
    EXPECT_GE(farthest, 3.0) << "stuck from " << samples[i]["time"] << " s at " << samples[i]["player"]["position"]
                             << " (" << samples[i]["autopilot"]["state"] << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CitySeedRun, ::testing::ValuesIn(seeds()));

std::string mapOf(const std::string& cityArgs, const std::string& name) {
  const std::string png = (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".png")).string();
  const std::string cmd = std::string(BOULEVARD_BINARY_DIR) + "/boulevard --map " + png + " " + cityArgs + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::stringstream bytes;
  bytes << std::ifstream(png, std::ios::binary).rdbuf();
  std::filesystem::remove(png);
  return bytes.str();
}

TEST(CitySeedMap, TheMapPictureShowsTheChosenCity) {
  const std::string own = mapOf("", "map_own_"), same = mapOf("--city-seed " + std::to_string(GameCity), "map_same_"),
                    other = mapOf("--city-seed 5", "map_other_");
  // Without this, two empty results would compare equal below.
  ASSERT_GT(own.size(), 1000u);
  EXPECT_EQ(own, same);
  EXPECT_NE(own, other);
}

}  // namespace
