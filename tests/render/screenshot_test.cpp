#include <gtest/gtest.h>

#include "support/RequireGl.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game itself, with no screen: --screenshot writes a PNG of the city at the asked
// game time and exits cleanly.
TEST(Screenshot, GameWritesAPngOfTheCityWithNoScreen) {
  auto dir = std::filesystem::temp_directory_path() / ("boulevard-shot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  auto png = dir / "city.png", log = dir / "log.txt";
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " BOULEVARD_BINARY_DIR "/boulevard --scene 2 --config-dir '" + dir.string() +
                    "' --screenshot '" + png.string() + "' --at 0.5 > '" + log.string() + "' 2>&1";
  int code = std::system(cmd.c_str());
  std::string out = slurp(log);
  if (out.find("no window") != std::string::npos) SKIP_OR_FAIL_WITHOUT_GL(out);
  EXPECT_EQ(code, 0) << out;
  std::string bytes = slurp(png);
  ASSERT_GT(bytes.size(), 1000u) << out;
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_NE(out.find("wrote"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
