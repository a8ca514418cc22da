/*
 * Checks how UI rectangles turn into screen pixels and then into draw quads. The first tests set
 * anchors, pivot, position and size and compare the resulting screen box and local point with
 * values worked out by hand; the last one paints a small tree and reads order, fill and visibility
 * from the quads. All of them use the shared fixture's canvas, whose scale follows the screen
 * size.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "core/ui/UiDrawList.h"
#include "core/ui/UiPainter.h"

namespace {

using RectTest = UiFixture;

void expectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(RectTest, ScreenRectAndLocalPointFollowAnchorsPivotsAndScale) {
  struct Case {
    const char* name;
    int screenW, screenH;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vec2 wantMin, wantMax;  // screen pixels
    Vec2 probe, wantLocal;  // a screen point and its canvas units from the pivot
  };
  // The pivot lands at its anchor point plus the position, and the size is the anchor span plus
  // sizeDelta, all in canvas units before scaling. Top right: 1920 - 20 = 1900 is the right edge,
  // and 300 less gives 1600. Half scale: position 100 becomes pixel 50 and width 200 becomes 100,
  // so the right edge is 150. Stretched: 1920 - 40 = 1880 wide around 960, so 20 to 1900.
  const Case cases[] = {
      {"centred", 1920, 1080, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
       {860, 490}, {1060, 590}, {960, 540}, {0, 0}},
      {"top right corner, pivot at its corner", 1920, 1080, {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {300, 100},
       {1600, 970}, {1900, 1070}, {1600, 970}, {-300, -100}},
      {"bottom left pivot at half scale", 960, 540, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 100},
       {50, 25}, {150, 75}, {150, 75}, {200, 100}},
      {"stretched across the bottom with an inset", 1920, 1080, {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 80},
       {20, 20}, {1900, 100}, {960, 60}, {0, 40}},
      {"wide screen matches between width and height", 2560, 1080, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
       {0, 0}, {100, 100}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::width = c.screenW;
    Screen::height = c.screenH;
    SceneObject& o = scene->create(c.name, canvas);
    UiRect& r = o.add<UiRect>();
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.position;
    r.sizeDelta = c.sizeDelta;
    UiBox s = r.screenRect();
    // The expected values in this row are not read; they are computed here instead. The width
    // ratio is 4/3 and the height ratio 1, so the scale is about 1.155 and the square about 115.5
    // pixels a side.
    if (c.screenW == 2560) {
      // log-space blend of 4/3 and 1: the square stays square and centred
      float scale = std::sqrt(2560.0f / 1920.0f);
      EXPECT_NEAR(s.width(), 100 * scale, 1e-3f);
      EXPECT_NEAR(s.height(), 100 * scale, 1e-3f);
      expectNear(s.center(), {1280, 540}, "centre");
      continue;
    }
    expectNear(s.min, c.wantMin, "min");
    expectNear(s.max, c.wantMax, "max");
    Vec2 local;
    ASSERT_TRUE(r.screenPointToLocal(c.probe, nullptr, local));
    expectNear(local, c.wantLocal, "local");
  }
}

TEST_F(RectTest, ChildrenMeasureFromTheirParentsRectangle) {
  SceneObject& panel = scene->create("Panel", canvas);
  panel.add<UiRect>().place({1, 0}, {-100, 100}, {400, 200}, {1, 0});  // x 1420..1820, y 100..300
  SceneObject& child = scene->create("Child", &panel);
  // Anchors from half to full width span x 1620..1820 of the panel; the inset of 10 on each side
  // leaves 1630..1810, and 110..290 in y.
  UiRect& r = child.add<UiRect>().stretch({0.5f, 0}, {1, 1}, {10, 10});
  UiBox s = r.screenRect();
  expectNear(s.min, {1630, 110}, "min");
  expectNear(s.max, {1810, 290}, "max");

  // Moving the pivot onto a touch keeps the size and puts the centre there.
  child.get<UiRect>()->setScreenPosition({1700, 200});
  expectNear(r.screenPosition(), {1700, 200}, "pivot");
  EXPECT_NEAR(r.screenRect().width(), 180, 1e-3f);

  // No canvas above: nothing to measure in.
  SceneObject& loose = scene->create("Loose");
  Vec2 local;
  EXPECT_FALSE(loose.add<UiRect>().screenPointToLocal({10, 10}, nullptr, local));
}

TEST_F(RectTest, DrawsInHierarchyOrderAndHidesInactiveBranches) {
  SceneObject& back = box("Back", {0, 0}, {100, 100}, nullptr, Rgba::red());
  box("BackChild", {10, 10}, {20, 20}, &back, Rgba::green());
  SceneObject& front = box("Front", {50, 50}, {100, 100}, nullptr, Rgba::blue());
  auto& fill = front.get<UiImage>()->fillMethod;
  fill = UiFillMethod::Horizontal;
  front.get<UiImage>()->fillAmount = 0.25f;
  SceneObject& radial = box("Radial", {300, 0}, {100, 100});
  radial.get<UiImage>()->fillMethod = UiFillMethod::Radial;
  radial.get<UiImage>()->fillAmount = 0.6f;

  UiDrawList list;
  UiPainter::paint(*scene, nullptr, list);
  // A parent comes before its child, and siblings follow in the order they were created.
  ASSERT_EQ(list.quads.size(), 4u);
  EXPECT_EQ(list.quads[0].color, Rgba::red());
  EXPECT_EQ(list.quads[1].color, Rgba::green());
  EXPECT_EQ(list.quads[2].color, Rgba::blue());
  // A quarter fill cuts the quad to 25 of 100 pixels and its texture range by the same share, so
  // the picture is cropped, not squeezed.
  EXPECT_NEAR(list.quads[2].max.x - list.quads[2].min.x, 25.0f, 1e-3f);
  EXPECT_NEAR(list.quads[2].uv1.x, 0.25f, 1e-3f);
  EXPECT_NEAR(list.quads[3].radialFill, 0.6f, 1e-6f);

  back.setActive(false);
  // The list is passed in still full: painting starts it anew, so the count of 2 holds only the
  // front and radial boxes. The green child vanished with its inactive parent.
  UiPainter::paint(*scene, nullptr, list);
  ASSERT_EQ(list.quads.size(), 2u);
  EXPECT_EQ(list.quads[0].color, Rgba::blue());

  canvas->setActive(false);
  UiPainter::paint(*scene, nullptr, list);
  EXPECT_TRUE(list.quads.empty());
}

}  // namespace
