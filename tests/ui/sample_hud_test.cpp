/*
 * Builds the sample HUD on the fixture's canvas and checks it without a window, by comparing draw
 * quads with element rectangles and by asking the pointer router what lies under a point. The
 * drawing test walks three screen sizes and every locale; each round selects the language, lets
 * the labels refresh, paints, and only then looks for quads. Localization is initialised before
 * the HUD is built and reset afterwards.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "content/ui/SampleHud.h"
#include "content/ui/UiTranslations.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiDrawList.h"
#include "core/ui/UiPointerRouter.h"
#include "core/ui/UiText.h"
#include "platform/ui/CanvasService.h"

namespace {

struct SampleHudTest : UiFixture {
  CanvasService canvasService;
  UiDrawList list;
  SceneObject* hud = nullptr;

  void SetUp() override {
    UiFixture::SetUp();
    registerUiTranslations();
    LocalizationService::reset();
    LocalizationService::initialize();
    // No localization system is added to the runtime here, so the service is advanced by hand
    // until its texts are ready.
    for (int i = 0; i < LocalizationService::framesToInitialize; ++i) LocalizationService::advance();
    hud = &buildSampleHud(*scene);
  }
  void TearDown() override {
    LocalizationService::reset();
    UiFixture::TearDown();
  }
  // Finds an element's quad by its left, bottom and top edges. The right edge is left out because
  // a partly filled bar is drawn narrower than its rectangle. Returns null for an unknown path or
  // when nothing matches; the pointer is good only until the next paint.
  const UiQuad* quadFor(const char* path) {
    SceneObject* o = hud->find(path);
    if (!o) return nullptr;
    UiBox want = o->get<UiRect>()->screenRect();
    for (const UiQuad& q : list.quads)
      if (q.sprite != UiSprite::Glyph && std::abs(q.min.x - want.min.x) < 0.01f &&
          std::abs(q.min.y - want.min.y) < 0.01f && std::abs(q.max.y - want.max.y) < 0.01f)
        return &q;
    return nullptr;
  }
};

// Each element is drawn where its rectangle says, at any screen size, and every label's
// glyphs, in every language, stay on their button.
TEST_F(SampleHudTest, ElementsDrawInsideTheirRectanglesAndLabelsFitInEveryLanguage) {
  const std::pair<int, int> screens[] = {{1920, 1080}, {1280, 720}, {2400, 1080}};
  for (auto [w, h] : screens) {
    Screen::width = w;
    Screen::height = h;
    for (int locale = 0; locale < LocalizationService::localeCount; ++locale) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " locale " + std::to_string(locale));
      LocalizationService::selectLocale(locale);
      scene->runLateHooks();  // labels pick up the language
      canvasService.paint(*scene, list);
      for (const char* path : {"Stick", "Stick/Knob", "Attack", "Jump", "Sprint", "LifeBar", "Clock", "Compass"})
        EXPECT_NE(quadFor(path), nullptr) << path;
      const UiQuad* life = quadFor("LifeBar/Fill");
      ASSERT_NE(life, nullptr);
      UiBox lifeRect = hud->find("LifeBar/Fill")->get<UiRect>()->screenRect();
      EXPECT_NEAR(life->max.x - life->min.x, lifeRect.width() * 0.75f, 0.01f);  // three quarters full

      std::vector<UiBox> holders;
      std::size_t letters = 0;
      // Every glyph in the list must fit one of these four holders and the totals must agree, so a
      // further label on the HUD has to be added here too.
      for (const char* owner : {"Attack", "Jump", "Sprint", "Clock"}) {
        holders.push_back(hud->find(owner)->get<UiRect>()->screenRect());
        // The clock's text child is named Text, the buttons' children Label.
        SceneObject* label = hud->find(std::string(owner) + (owner[0] == 'C' ? "/Text" : "/Label"));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->get<UiText>()->text.empty()) << owner;
        // Spaces produce no quad, so they are left out of the expected count.
        for (char32_t c : UiTextLayout::decodeUtf8(label->get<UiText>()->text)) letters += c != U' ';
      }
      std::size_t glyphs = 0;
      for (const UiQuad& g : list.quads) {
        if (g.sprite != UiSprite::Glyph) continue;
        ++glyphs;
        bool inside = false;
        // A glyph passes if it fits wholly inside any one holder; which label it came from is not
        // checked.
        for (const UiBox& b : holders)
          inside |= g.min.x >= b.min.x && g.max.x <= b.max.x && g.min.y >= b.min.y && g.max.y <= b.max.y;
        EXPECT_TRUE(inside) << "a glyph at " << g.min.x << "," << g.min.y << " is off its label";
      }
      EXPECT_EQ(glyphs, letters);
    }
  }
}

TEST_F(SampleHudTest, StickAndCameraAreaTakeTheirOwnFingers) {
  scene->findByName("Stick")->add<TouchLog>();
  scene->findByName("TouchField")->add<TouchLog>();
  UiBox stick = hud->find("Stick")->get<UiRect>()->screenRect();
  EXPECT_EQ(UiPointerRouter::targetAt(*scene, stick.center()), hud->find("Stick"));
  // A point on the 1920x1080 screen that no button or stick covers, so the camera area takes it.
  EXPECT_EQ(UiPointerRouter::targetAt(*scene, {1500, 700}), hud->find("TouchField"));
  // The buttons lie over the camera area and win there.
  UiBox attack = hud->find("Attack")->get<UiRect>()->screenRect();
  EXPECT_EQ(UiPointerRouter::targetAt(*scene, attack.center()), hud->find("Attack"));
}

}  // namespace
