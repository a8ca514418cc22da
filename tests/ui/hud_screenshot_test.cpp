#include <gtest/gtest.h>

#include "support/RequireGl.h"

#include <memory>

#include "content/ui/SampleHud.h"
#include "content/ui/UiTranslations.h"
#include "core/Screen.h"
#include "core/render/Camera.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiDrawList.h"
#include "core/ui/UiRect.h"
#include "platform/render/RenderService.h"
#include "support/OffscreenWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/CanvasService.h"

namespace {

struct Pixel {
  int r, g, b;
};

// The sample HUD drawn with no screen (SDL's offscreen driver) at half the reference
// size, read back and probed where each element's rectangle says it is.
class HudScreenshotTest : public ::testing::Test {
 protected:
  static constexpr int W = 960, H = 540;

  void SetUp() override {
    if (std::string error; !window_.open(W, H, error)) SKIP_OR_FAIL_WITHOUT_GL(error);
    RenderSettings::reset();
    registerUiTranslations();
    LocalizationService::reset();
    LocalizationService::selectLocale(2);  // Russian labels
    LocalizationService::initialize();
    for (int i = 0; i < LocalizationService::framesToInitialize; ++i) LocalizationService::advance();

    renderer_ = std::make_unique<RenderService>();
    scene_ = std::make_unique<Scene>("hud");
    renderer_->attach(*scene_);
    SceneObject& cam = scene_->create("Main Camera");
    cam.setTag("MainCamera");
    cam.add<Camera>().background = {0.1f, 0.1f, 0.1f, 1};
    hud_ = &buildSampleHud(*scene_);
  }

  void TearDown() override {
    if (!window_.isOpen()) return;
    renderer_->detach(*scene_);
    renderer_.reset();
    scene_.reset();
    window_.close();
    UiDrawList::frame().quads.clear();
    LocalizationService::reset();
    RenderSettings::reset();
  }

  void shoot() {
    canvas_.paint(*scene_, UiDrawList::frame());
    renderer_->present(*scene_);
    int w = 0, h = 0;
    pixels_ = renderer_->readPixels(w, h);
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    std::string error;
    EXPECT_TRUE(writePng(BOULEVARD_BINARY_DIR "/sample_hud.png", w, h, pixels_, error)) << error;
  }
  Pixel at(Vec2 p) const {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const std::uint8_t* c = &pixels_[(static_cast<std::size_t>(y) * W + x) * 4];
    return {c[0], c[1], c[2]};
  }
  UiBox rectOf(const char* path) const { return hud_->find(path)->get<UiRect>()->screenRect(); }
  // Pixels of a rectangle that pass a test.
  template <class F>
  int countIn(const UiBox& r, F&& test) const {
    int n = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) n += test(at({float(x), float(y)}));
    return n;
  }

  OffscreenWindow window_;
  std::unique_ptr<RenderService> renderer_;
  std::unique_ptr<Scene> scene_;
  CanvasService canvas_;
  SceneObject* hud_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(HudScreenshotTest, EachElementShowsWhereItsRectangleSays) {
  shoot();
  auto background = [](Pixel p) { return p.r < 40 && p.g < 40 && p.b < 40; };
  auto reddish = [](Pixel p) { return p.r > 150 && p.g < 90 && p.b < 90; };

  // Nothing drawn over the plain view (the camera area is invisible).
  EXPECT_TRUE(background(at({W * 0.4f, H * 0.55f})));

  // The stick: a half-transparent disc with the white knob in its middle.
  UiBox stick = rectOf("Stick");
  Pixel disc = at(stick.center() + Vec2{0, stick.height() * 0.36f});
  EXPECT_GT(disc.r, 100);
  EXPECT_LT(disc.r, 200);
  Pixel knob = at(rectOf("Stick/Knob").center());
  EXPECT_GT(knob.r, 240);
  EXPECT_TRUE(background(at(stick.min + Vec2{2, 2})));  // a disc leaves the corners empty

  // Buttons: their colour above the label, their label's ink in the middle.
  UiBox attack = rectOf("Attack");
  EXPECT_TRUE(reddish(at(attack.center() + Vec2{0, attack.height() * 0.3f})));
  UiBox labelBand{{attack.min.x, attack.center().y - 8}, {attack.max.x, attack.center().y + 8}};
  EXPECT_GT(countIn(labelBand, [](Pixel p) { return p.r > 230 && p.g > 200; }), 20);
  Pixel jump = at(rectOf("Jump").center() + Vec2{0, rectOf("Jump").height() * 0.3f});
  EXPECT_GT(jump.b, 150);
  EXPECT_LT(jump.r, 100);

  // Life bar three quarters full: red at a quarter of its width, the frame at the end.
  UiBox life = rectOf("LifeBar/Fill");
  EXPECT_TRUE(reddish(at({life.min.x + life.width() * 0.25f, life.center().y})));
  EXPECT_FALSE(reddish(at({life.min.x + life.width() * 0.9f, life.center().y})));
  UiBox guard = rectOf("ProtectionBar/Fill");
  EXPECT_GT(at({guard.min.x + guard.width() * 0.25f, guard.center().y}).b, 150);
  Pixel empty = at({guard.min.x + guard.width() * 0.75f, guard.center().y});
  EXPECT_LT(empty.b - empty.r, 20);  // the grey frame shows past the half-full fill

  // The radial sweep covers 60 % of a turn clockwise from the top: the right side, not the left.
  UiBox sweep = rectOf("Cooldown");
  EXPECT_GT(at(sweep.center() + Vec2{sweep.width() * 0.3f, 0}).r, 120);
  EXPECT_TRUE(background(at(sweep.center() - Vec2{sweep.width() * 0.3f, 0})));

  // The clock's label has ink; the compass arrow is yellow somewhere in its box.
  EXPECT_GT(countIn(rectOf("Clock"), [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 30);
  EXPECT_GT(countIn(rectOf("Compass"), [](Pixel p) { return p.r > 200 && p.g > 180 && p.b < 80; }), 50);
}

}  // namespace
