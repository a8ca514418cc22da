#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/hud/LoadingOverlay.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"
#include "menus/Loading.h"

namespace {

// A menu scene with the overlay; scene 1 builds in three stages (one a frame), scene 2 in one.
struct LoadingFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  Loading* loading = nullptr;
  int menuBuilds = 0, cityBuilds = 0;

  void SetUp() override {
    TimeControl::reset();
    SceneManager::clear();
    auto stage = [this](Scene&) { ++menuBuilds; };
    SceneManager::registerScene(1, "Start", {stage, stage, stage});
    SceneManager::registerScene(2, "City", [this](Scene& s) {
      ++cityBuilds;
      s.create("City");
    });
    runtime.setScene(std::make_unique<Scene>("menu", 1));
    scene = runtime.scene();
    loading = &buildLoadingOverlay(*scene);
    frames(1);  // the overlay takes its colours before its first frame
  }
  void TearDown() override {
    SceneManager::clear();
    Time::timeScale = 1.0f;
  }
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) runtime.frame(dt);
  }
  bool replaced() const { return runtime.scene() != scene; }
};

TEST_F(LoadingFixture, TheOverlayFadesOutOnItsOwnAndInWhenAChangeIsAsked) {
  ASSERT_NEAR(loading->corBackground.a, 1.0f, 0.011f);  // a scene opens behind an opaque overlay
  frames(49);                    // one second: half the alpha gone
  EXPECT_NEAR(loading->corBackground.a, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(loading->corBar.a, 0.0f);  // the bar and its track open unseen
  EXPECT_FLOAT_EQ(loading->corBarBackGround.a, 0.0f);
  frames(100);
  EXPECT_FLOAT_EQ(loading->corBackground.a, 0.0f);  // floored
  EXPECT_FLOAT_EQ(loading->background->color.a, 0.0f);

  loading->LoadScene(2);
  frames(25);  // half a second: rises at one per second
  EXPECT_NEAR(loading->corBackground.a, 0.5f, 0.03f);
  EXPECT_NEAR(loading->corBarBackGround.a, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(loading->corImg.a, 0.0f);  // the picture waits for the load itself
  frames(50);
  EXPECT_FLOAT_EQ(loading->corBackground.a, 1.0f);  // capped
}

TEST_F(LoadingFixture, ASecondRequestWhilePendingIsIgnored) {
  loading->LoadScene(2);
  frames(10);
  loading->LoadScene(1);
  EXPECT_EQ(loading->value, 2);
  while (!replaced() && Time::time() < 10) frames(1);
  ASSERT_TRUE(replaced());
  EXPECT_EQ(runtime.scene()->buildIndex(), 2);
  EXPECT_EQ(cityBuilds, 1);
  EXPECT_EQ(menuBuilds, 0);
}

TEST_F(LoadingFixture, TheLoadStartsTwoGameSecondsLaterAndTheBarFollowsProgress) {
  Time::timeScale = 0.5f;
  loading->LoadScene(1);
  frames(195);  // 3.9 real seconds, 1.95 game seconds
  EXPECT_EQ(loading->currentLoad(), nullptr);
  EXPECT_EQ(menuBuilds, 0);
  while (!loading->currentLoad() && Time::time() < 3) frames(1);
  ASSERT_NE(loading->currentLoad(), nullptr);
  EXPECT_NEAR(Time::time(), 2.02f, 0.015f);

  // One stage a frame: progress 0.3 after the first reads as a third of the bar (progress
  // is over 0.9); the third stage hands the new scene over in its own frame.
  std::vector<float> fills{loading->bar->fillAmount};
  while (fills.size() < 10) {
    frames(1);
    if (replaced()) break;  // the overlay went with its scene
    fills.push_back(loading->bar->fillAmount);
  }
  ASSERT_TRUE(replaced());
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_FLOAT_EQ(fills[0], 0.0f);
  EXPECT_NEAR(fills[1], 1.0f / 3.0f, 1e-5f);
  EXPECT_EQ(menuBuilds, 3);
}

TEST_F(LoadingFixture, AnUnknownSceneLeavesTheOverlayUpAndTheSceneRunning) {
  loading->LoadScene(7);
  frames(150);
  EXPECT_FALSE(replaced());
  EXPECT_TRUE(loading->atv);
  EXPECT_FLOAT_EQ(loading->bar->fillAmount, 0.0f);
}

}  // namespace
