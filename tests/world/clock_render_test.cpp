#include <gtest/gtest.h>

#include "support/RequireGl.h"

#include <memory>

#include "content/world/ClockRig.h"
#include "content/world/SkyFlash.h"
#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "core/Screen.h"
#include "core/render/Camera.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/ui/UiDrawList.h"
#include "platform/render/RenderService.h"
#include "support/OffscreenWindow.h"
#include "world/TIME.h"

namespace {

// The city's clock rig under an empty sky, seen by a camera looking up.
class ClockRenderTest : public ::testing::Test {
 protected:
  static constexpr int W = 640, H = 480;  // a star is a couple of pixels at a phone's height: big enough here to see

  void SetUp() override {
    // Without a window the set-up ends here, before the renderer and the scene exist.
    if (std::string error; !window_.open(W, H, error)) SKIP_OR_FAIL_WITHOUT_GL(error);
    UiDrawList::frame().quads.clear();
    renderer_ = std::make_unique<RenderService>();
    scene_ = std::make_unique<Scene>("sky");
    renderer_->attach(*scene_);
    SceneObject& cam = scene_->create("Main Camera");
    cam.setTag("MainCamera");
    cam.add<Camera>().farClip = 600.0f;
    cam.setEulerAngles({-60, 0, 0});
    clock_ = &buildClockRig(*scene_);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a skipped or failed SetUp, and then renderer_ and scene_
    // are still null, so detaching would go through a null pointer.
    if (!window_.isOpen()) return;
    // The renderer lets go of the scene while both are alive, and it is destroyed before the
    // window it draws in is closed.
    renderer_->detach(*scene_);
    renderer_.reset();
    scene_.reset();
    window_.close();
    RenderSettings::reset();
    UiDrawList::frame().quads.clear();
  }

  // Sum of the brightest pixel's channels and the mean brightness of the picture.
  std::pair<int, double> brightness() {
    renderer_->present(*scene_);
    int w = 0, h = 0;
    auto px = renderer_->readPixels(w, h);
    int best = 0;
    double total = 0;
    // A pixel takes four entries; the fourth is left out of the sum.
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
      int s = px[i] + px[i + 1] + px[i + 2];
      best = std::max(best, s);
      total += s;
    }
    // This is a mean of three-channel sums: the day limit of 250 is about 83 a channel, the night
    // limit of 60 is 20.
    return {best, total / (w * h)};
  }

  OffscreenWindow window_;
  std::unique_ptr<RenderService> renderer_;
  std::unique_ptr<Scene> scene_;
  TIME* clock_ = nullptr;
};

TEST_F(ClockRenderTest, NightShowsStarsOnADarkSkyAndDayABrightSkyWithout) {
  clock_->setHour(22);
  clock_->settle();
  auto [nightPeak, nightMean] = brightness();
  EXPECT_GT(nightPeak, 400) << "a star";
  EXPECT_LT(nightMean, 60) << "a dark sky";
  clock_->setHour(11);
  clock_->settle();
  auto [dayPeak, dayMean] = brightness();
  EXPECT_GT(dayMean, 250) << "a bright sky";
  EXPECT_GT(dayMean, nightMean * 4);
}

// A lightning flash shows its bolt in the sky where the camera looks up the street.
TEST_F(ClockRenderTest, ALightningFlashDrawsItsBoltInTheSky) {
  clock_->setHour(23);
  clock_->settle();
  scene_->mainCamera()->setEulerAngles({-24, 40, 0});
  clock_->rainParticle->setActive(true);
  clock_->Cloud->setMaterial(clock_->Clouds[1]);  // under full rain clouds
  clock_->Clouds[1]->color.a = 1.0f;
  SkyFlash& flash = *clock_->rainParticle->getInChildren<SkyFlash>();
  // The flash gets the camera's yaw of 40, so the bolt hangs in view; 220 below is the opposite
  // direction.
  flash.object().setEulerAngles({0, 40, 0});
  auto [darkPeak, darkMean] = brightness();
  flash.bolt->setEnabled(true);
  flash.bolt->material()->color.a = 1.0f;
  auto [boltPeak, boltMean] = brightness();
  EXPECT_GT(boltPeak, 600) << "the bolt is bright";
  EXPECT_GT(boltMean, darkMean + 2);
  scene_->mainCamera()->setEulerAngles({-24, 220, 0});
  auto [awayPeak, awayMean] = brightness();
  EXPECT_LT(awayPeak, boltPeak) << "and only where it hangs";
}

}  // namespace
