#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <string>
#include <vector>

#include "support/BoulevardRun.h"

namespace {

// The real program in an offscreen 1280x720 window at noon, pictured once the rain has
// come in (the clouds take about ten seconds), and the same view dry.
struct RainView : ::testing::Test {
  BoulevardRun run{"rain_view"};
  int width = 0, height = 0;

  // Luminance of every pixel; empty when there is no GL here.
  std::vector<float> picture(const std::string& name, bool rain) {
    std::string actions = R"({"do":"wait","until":"clock.hour != null"},{"do":"setHour","hour":12})";
    if (rain) actions += R"(,{"do":"startRain"})";
    const std::string png = run.file(name + ".png").string();
    const bool ended =
        run.playInWindow("--scene 2 --width 1280 --height 720 --frame-time 0.1 --screenshot " + png + " --at 14",
                         "{\"actions\":[" + actions + "]}");
    if (run.noWindow()) return {};
    EXPECT_TRUE(ended) << run.output();
    int n = 0;
    unsigned char* px = stbi_load(png.c_str(), &width, &height, &n, 3);
    if (!px) {
      ADD_FAILURE() << "no picture: " << run.output();
      return {};
    }
    std::vector<float> luma(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < luma.size(); ++i)
      luma[i] = 0.299f * px[i * 3] + 0.587f * px[i * 3 + 1] + 0.114f * px[i * 3 + 2];
    stbi_image_free(px);
    return luma;
  }

  // Pixels standing brighter than the pixels three to either side of them on their row:
  // the thin, upright, pale lines a falling drop draws. Broad bright things (walls, the
  // sky, a lightning flash) and the darker wet street do not count.
  static bool streak(const std::vector<float>& l, int w, int x, int y, float by) {
    const float here = l[static_cast<std::size_t>(y) * w + x];
    const float left = l[static_cast<std::size_t>(y) * w + x - 3], right = l[static_cast<std::size_t>(y) * w + x + 3];
    return here > left + by && here > right + by;
  }
  long streaks(const std::vector<float>& l, const std::vector<float>& unlike) const {
    long n = 0;
    for (int y = height / 8; y < height * 7 / 8; ++y)
      for (int x = 3; x < width * 3 / 4; ++x)  // left of the map corner and the buttons
        if (streak(l, width, x, y, 12) && !streak(unlike, width, x, y, 4)) ++n;
    return n;
  }
};

TEST_F(RainView, FallingRainShowsAsStreaksOverTheDryView) {
  const std::vector<float> dry = picture("dry", false);
  if (dry.empty() && run.noWindow()) GTEST_SKIP() << "no GL context here: " << run.output();
  const std::vector<float> wet = picture("rain", true);
  ASSERT_FALSE(dry.empty());
  ASSERT_EQ(wet.size(), dry.size());
  const long inRain = streaks(wet, dry), inDry = streaks(dry, wet);
  const long area = static_cast<long>(width) * height;
  EXPECT_GT(inRain, area / 200) << "streaks in the rain: " << inRain << ", in the dry view: " << inDry;
  EXPECT_GT(inRain, 3 * inDry) << "streaks in the rain: " << inRain << ", in the dry view: " << inDry;
}

}  // namespace
