/*
 * Renders a small walled scene and the player's HUD into an offscreen window twice, before and
 * after the death state is switched on, and compares how colourful the two pictures are. Each
 * measurement paints the HUD into the shared draw list, presents the scene, reads the pixels back
 * and averages their saturation. The window has to be open before the renderer is made and must
 * outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "content/hud/PlayerHud.h"
#include "core/render/Camera.h"
#include "core/render/Greyscale.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/ui/UiDrawList.h"
#include "core/ui/UiImage.h"
#include "menus/Loading.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/CanvasService.h"
#include "support/OffscreenWindow.h"
#include "support/RequireGl.h"

namespace {

// Brightly painted walls seen through the city's HUD, drawn with no screen; at the
// player's death the greyscale effect and the death overlay come on, as the hub does it.
class DeathScreenTest : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 180;

  void SetUp() override {
    if (std::string error; !window_.open(W, H, error)) SKIP_OR_FAIL_WITHOUT_GL(error);
    RenderSettings::reset();
    RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
    renderer_ = std::make_unique<RenderService>();
    scene_ = std::make_unique<Scene>("death");
    renderer_->attach(*scene_);
    Scene& s = *scene_;
    SceneObject& cam = s.create("Main Camera");
    cam.setTag("MainCamera");
    cam.add<Camera>().background = {0.2f, 0.4f, 0.9f, 1};
    cam.setPosition({0, 1.5f, -6});
    cam.lookAt({0, 1.5f, 0});
    const Rgba paints[] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.8f, 0.2f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.2f, 0.3f, 0.95f, 1}};
    for (int i = 0; i < 4; ++i) {
      SceneObject& wall = s.create("Wall");
      // Centres fall at x -4.5, -1.5, 1.5 and 4.5 and each wall is 3 wide, so the four stand edge
      // to edge from -6 to 6.
      wall.setPosition({-4.5f + 3.0f * static_cast<float>(i), 1.5f, 0});
      wall.setLocalScale({3, 6, 0.5f});
      wall.add<MeshVisual>(Mesh::box(), MaterialRef::create(paints[i]));
    }
    SceneObject& sun = s.create("Sun");
    sun.setRotation(Quat::lookRotation(Vec3{0.3f, -0.6f, 1}.normalized()));
    sun.add<LightSource>(LightType::Directional, Rgba::white(), 1.0f);
    hud_ = buildPlayerHud(s, cam);
    hud_.loading->background->color.a = 0;  // the scene's opening fade is over
  }

  void TearDown() override {
    // TearDown runs even when SetUp stopped early; with no window there is neither a renderer nor
    // a scene to take down.
    if (!window_.isOpen()) return;
    // Detaching needs both the renderer and the scene alive, and the renderer goes before the
    // window whose GL context it uses.
    renderer_->detach(*scene_);
    renderer_.reset();
    scene_.reset();
    window_.close();
    UiDrawList::frame().quads.clear();
    RenderSettings::reset();
  }

  // Mean HSV saturation of the frame, 0 for a grey picture.
  float meanSaturation() {
    UiDrawList::frame().quads.clear();
    canvas_.paint(*scene_, UiDrawList::frame());
    renderer_->present(*scene_);
    int w = 0, h = 0;
    const std::vector<std::uint8_t> px = renderer_->readPixels(w, h);
    std::string error;
    // Both measurements write the same path, so the file left behind shows the later one.
    EXPECT_TRUE(writePng(BOULEVARD_BINARY_DIR "/death_screen.png", w, h, px, error)) << error;  // for a look
    double sum = 0;
    // Four bytes a pixel, the fourth left out. A pixel of 200, 100, 50 counts (200 - 50) / 200 =
    // 0.75; a black one counts 0, which also avoids dividing by zero.
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
      const int hi = std::max({px[i], px[i + 1], px[i + 2]}), lo = std::min({px[i], px[i + 1], px[i + 2]});
      sum += hi > 0 ? static_cast<double>(hi - lo) / hi : 0.0;
    }
    return static_cast<float>(sum / (static_cast<double>(w) * h));
  }

  OffscreenWindow window_;
  std::unique_ptr<RenderService> renderer_;
  std::unique_ptr<Scene> scene_;
  CanvasService canvas_;
  PlayerHud hud_;
};

TEST_F(DeathScreenTest, AtDeathThePictureIsGrey) {
  // Without this first check, a scene that was grey from the start would pass the test.
  EXPECT_GT(meanSaturation(), 0.4f) << "the living city is in colour";
  hud_.onFoot->setActive(false);  // the hub hides the controls at the death
  hud_.lifeBar->fillAmount = 0;
  hud_.protectionBar->fillAmount = 0;
  hud_.greyscale->setEnabled(true);
  hud_.deathOverlay->setActive(true);
  EXPECT_LT(meanSaturation(), 0.03f);
}

}  // namespace
