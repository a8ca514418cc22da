/*
 * Paints the sample HUD into the shared UiDrawList, presents it through RenderService in a hidden
 * window and counts lit pixels in the picture read back. Translations are registered and
 * localization is advanced to the end of its start-up before the HUD is built. Screen size, draw
 * list and localization are global, so the test puts them back at its end.
 */
#include <gtest/gtest.h>

#include "support/RequireGl.h"

#include <memory>

#include "content/ui/SampleHud.h"
#include "content/ui/UiTranslations.h"
#include "core/Screen.h"
#include "core/scene/Scene.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiDrawList.h"
#include "platform/render/GameWindow.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/CanvasService.h"

namespace {

// The canvas's real output, glyphs from its font atlas included, drawn over an empty
// view; the picture is kept in the build folder for a look.
TEST(HudRender, CanvasGlyphsAndShapesReachThePicture) {
  GameWindow::Config cfg;
  cfg.width = 960;
  cfg.height = 540;
  cfg.hidden = true;
  std::string error;
  auto window = GameWindow::open(cfg, error);
  if (!window) SKIP_OR_FAIL_WITHOUT_GL(error);
  int savedW = Screen::width, savedH = Screen::height;
  Screen::width = 960, Screen::height = 540;
  registerUiTranslations();
  LocalizationService::reset();
  LocalizationService::initialize();
  for (int i = 0; i < LocalizationService::framesToInitialize; ++i) LocalizationService::advance();

  auto scene = std::make_unique<Scene>("hud");
  buildSampleHud(*scene);
  CanvasService canvas;
  UiDrawList::frame().quads.clear();
  canvas.paint(*scene, UiDrawList::frame());
  ASSERT_FALSE(UiDrawList::frame().quads.empty());
  bool glyphs = false;
  for (auto& q : UiDrawList::frame().quads) glyphs |= q.sprite == UiSprite::Glyph;
  EXPECT_TRUE(glyphs);

  auto renderer = std::make_unique<RenderService>();
  renderer->attach(*scene);
  renderer->present(*scene);
  int w = 0, h = 0;
  auto px = renderer->readPixels(w, h);
  int lit = 0;
  // Pixels are four bytes each, and one counts as lit when red, green and blue add up to more than
  // 60 of 765.
  for (std::size_t i = 0; i < px.size(); i += 4) lit += px[i] + px[i + 1] + px[i + 2] > 60;
  EXPECT_GT(lit, 2000);
  writePng(BOULEVARD_BINARY_DIR "/hud_render.png", w, h, px, error);

  // The renderer lets go of the scene and is destroyed while both the scene and the window still
  // exist.
  renderer->detach(*scene);
  renderer.reset();
  UiDrawList::frame().quads.clear();
  LocalizationService::reset();
  Screen::width = savedW, Screen::height = savedH;
}

}  // namespace
