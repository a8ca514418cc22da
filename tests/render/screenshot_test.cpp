/*
 * Runs the built program through a shell with the display variables removed, then judges it from
 * outside by its exit status, its captured log and the files left in a temporary directory. Both
 * tests read the log before asserting anything, because a "no window" message means the machine
 * cannot render.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // Comes before the exit code check, so a machine without a GL context is handled here and not
  // reported as a bad exit.
  if (out.find("no window") != std::string::npos) SKIP_OR_FAIL_WITHOUT_GL(out);
  EXPECT_EQ(code, 0) << out;
  std::string bytes = slurp(png);
  // Fatal on failure, since substr(1, 3) below throws on an empty string.
  ASSERT_GT(bytes.size(), 1000u) << out;
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_NE(out.find("wrote"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

// A disk that fills while the picture is written: the run says so, exits 1 and leaves
// neither a partial picture nor its temporary.
TEST(Screenshot, AFullDiskFailsTheRunAndLeavesNoPartialPicture) {
  auto dir = std::filesystem::temp_directory_path() / ("boulevard-shot-full-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto png = dir / "city.png", log = dir / "log.txt";
  // Ignoring XFSZ is inherited by the program, so a write past the file size limit returns an
  // error instead of killing the process. That error is the "File too large" expected in the log.
  std::string cmd = "trap '' XFSZ; ulimit -f 16; env -u DISPLAY -u WAYLAND_DISPLAY " BOULEVARD_BINARY_DIR
                    "/boulevard --scene 1 --config-dir '" + dir.string() + "' --screenshot '" + png.string() +
                    "' --at 0.2 > '" + log.string() + "' 2>&1";
  int code = std::system(cmd.c_str());
  std::string out = slurp(log);
  if (out.find("no window") != std::string::npos) GTEST_SKIP() << "no GL context here: " << out;
  EXPECT_TRUE(WIFEXITED(code) && WEXITSTATUS(code) == 1) << out;
  EXPECT_NE(out.find("boulevard: screenshot failed: cannot write " + png.string() + ": File too large"), std::string::npos)
      << out;
  // Listing what may remain catches a leftover temporary whatever its name.
  for (auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_TRUE(e.path().filename() == "log.txt" || e.path().filename() == "settings.json") << e.path();
  std::filesystem::remove_all(dir);
}

}  // namespace
