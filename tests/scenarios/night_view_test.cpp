#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The real program in a small offscreen window, pictured at 3 s; the night is set at once.
struct NightView : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("night_view_" + std::to_string(::getpid()));
  std::string output;

  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // Share of the picture above the player and left of the map corner that shows warm
  // yellow light (lit rooms, lamps; sunlit beige walls have too much blue); negative when
  // there is no GL here.
  double warmShare(const std::string& name, bool night) {
    std::string args;
    if (night) {
      std::ofstream(dir / "night.json") << R"({"actions":[{"do":"wait","until":"clock.hour != null"},{"do":"setHour","hour":22}]})";
      args = " --script '" + (dir / "night.json").string() + "'";
    }
    const fs::path png = dir / (name + ".png"), log = dir / (name + ".txt");
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " BOULEVARD_BINARY_DIR
                            "/boulevard --scene 2 --width 480 --height 270 --config-dir '" + (dir / "config").string() +
                            "' --screenshot '" + png.string() + "' --at 3" + args + " > '" + log.string() + "' 2>&1";
    const int code = std::system(cmd.c_str());
    std::stringstream out;
    out << std::ifstream(log).rdbuf();
    output = out.str();
    if (output.find("no window") != std::string::npos) return -1;
    EXPECT_EQ(code, 0) << output;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    if (!px) {
      ADD_FAILURE() << "no picture: " << output;
      return 0;
    }
    const int rows = h * 2 / 5, columns = w * 39 / 50;
    long warm = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x) {
        const unsigned char* p = px + (y * w + x) * 3;
        if (p[0] > 150 && p[1] > 100 && p[2] < 0.6 * p[0]) ++warm;
      }
    stbi_image_free(px);
    return static_cast<double>(warm) / (rows * columns);
  }
};

TEST_F(NightView, AtNightLitWindowsAndStreetLampsWarmTheCity) {
  const double day = warmShare("day", false);
  if (day < 0) GTEST_SKIP() << "no GL context here: " << output;
  const double night = warmShare("night", true);
  EXPECT_LT(day, 0.005) << "by day the windows are glass";
  EXPECT_GT(night, 0.01) << "at night the rooms and lamps glow";
  EXPECT_GT(night, 5 * day);
}

}  // namespace
