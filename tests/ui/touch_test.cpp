#include <gtest/gtest.h>

#include "UiFixture.h"
#include "core/ui/UiPointerRouter.h"

namespace {

using TouchTest = UiFixture;

TEST_F(TouchTest, TwoFingersHoldTwoTargetsAtOnce) {
  auto& stick = box("Stick", {100, 100}, {300, 300}).add<TouchLog>();
  auto& field = box("Field", {960, 0}, {960, 1080}).add<TouchLog>();

  Input::injectPointerDown(0, {250, 250});
  Input::injectPointerDown(1, {1400, 500});
  frame();
  ASSERT_EQ(stick.count("press"), 1);
  ASSERT_EQ(field.count("press"), 1);
  EXPECT_EQ(stick.last("press")->e.fingerId, 0);
  EXPECT_EQ(field.last("press")->e.fingerId, 1);

  Input::injectPointerMove(0, {280, 240});
  Input::injectPointerMove(1, {1300, 520});
  frame();
  ASSERT_EQ(stick.count("drag"), 1);
  ASSERT_EQ(field.count("drag"), 1);
  EXPECT_EQ(stick.last("drag")->e.delta, (Vec2{30, -10}));
  EXPECT_EQ(field.last("drag")->e.delta, (Vec2{-100, 20}));

  // The stick's finger lets go; the camera finger keeps dragging its own target.
  Input::injectPointerUp(0, {280, 240});
  Input::injectPointerMove(1, {1310, 520});
  frame();
  EXPECT_EQ(stick.count("release"), 1);
  EXPECT_EQ(field.count("release"), 0);
  EXPECT_EQ(field.count("drag"), 2);
  EXPECT_EQ(Input::pointer(0), nullptr);
  ASSERT_NE(Input::pointer(1), nullptr);

  // The window loses focus: the camera finger is let go too.
  Input::injectReleaseAll();
  frame();
  EXPECT_EQ(field.count("release"), 1);
  EXPECT_TRUE(Input::pointers().empty());
}

TEST_F(TouchTest, DragsReportTheMovementOfEachUpdateAndStayWithThePressTarget) {
  auto& area = box("Area", {0, 0}, {500, 500}).add<TouchLog>();
  Input::injectPointerDown(3, {100, 100});
  frame();

  // Two moves in one update arrive as one drag with their sum.
  Input::injectPointerMove(3, {110, 100});
  Input::injectPointerMove(3, {115, 104});
  frame();
  ASSERT_EQ(area.count("drag"), 1);
  EXPECT_EQ(area.last("drag")->e.delta, (Vec2{15, 4}));
  EXPECT_EQ(Input::pointer(3)->delta, (Vec2{15, 4}));
  EXPECT_TRUE(Input::pointer(3)->dragging);

  // A finger that holds still reads no movement and hears no drag.
  frame();
  EXPECT_EQ(area.count("drag"), 1);
  EXPECT_EQ(Input::pointer(3)->delta, (Vec2{0, 0}));

  // Leaving the rectangle does not change the target; the release still comes here.
  Input::injectPointerMove(3, {900, 900});
  frame();
  EXPECT_EQ(area.count("drag"), 2);
  EXPECT_EQ(area.last("drag")->e.position, (Vec2{900, 900}));
  Input::injectPointerMove(3, {905, 900});
  Input::injectPointerUp(3, {910, 900});
  frame();
  EXPECT_EQ(area.count("drag"), 3);
  EXPECT_EQ(area.last("drag")->e.delta, (Vec2{10, 0}));
  EXPECT_EQ(area.count("release"), 1);
}

TEST_F(TouchTest, PressGoesToTheTopmostGraphicAndUpToItsBehaviour) {
  auto& under = box("Under", {0, 0}, {400, 400}).add<TouchLog>();
  SceneObject& stick = scene->create("StickRoot", canvas);
  stick.add<UiRect>().place({0, 0}, {200, 200}, {200, 200});  // 100..300
  auto& stickLog = stick.add<TouchLog>();
  box("Background", {0, 0}, {200, 200}, &stick);  // a passive picture of the stick
  box("Panel", {1000, 0}, {400, 400});  // nothing there takes touches
  box("Hidden", {0, 0}, {400, 400}).setActive(false);

  struct Case {
    Vec2 at;
    SceneObject* want;
  };
  const Case cases[] = {
      {{50, 50}, &under.object()},  // only the lower one is there
      {{200, 200}, &stick},         // the child picture is on top; its parent behaviour gets it
      {{1100, 100}, nullptr},       // a plain panel swallows the touch
      {{1700, 900}, nullptr},       // nothing at all
  };
  for (const Case& c : cases) EXPECT_EQ(UiPointerRouter::targetAt(*scene, c.at), c.want) << c.at.x;

  Input::injectPointerDown(0, {200, 200});
  frame();
  EXPECT_EQ(stickLog.count("press"), 1);
  EXPECT_EQ(under.count("press"), 0);

  // A hidden target still hears the release, so nothing stays held.
  stick.setActive(false);
  Input::injectPointerUp(0, {200, 200});
  frame();
  EXPECT_EQ(stickLog.count("release"), 1);
}

// A floating stick as the on-foot controls use it: the press measures the finger against
// the background's pivot, then the background jumps under the finger; drags measure
// from there and move the knob by its anchored position.
struct FloatingStick : Component {
  UiRect* background = nullptr;
  UiRect* knob = nullptr;
  Vec2 dir;
  void measure(const PointerEvent& e) {
    Vec2 local;
    if (!background->screenPointToLocal(e.position, e.pressCamera, local)) return;
    Vec2 size = background->size();
    dir = Vec2::clampMagnitude({2 * local.x / size.x, 2 * local.y / size.y}, 1.0f);
    knob->anchoredPosition = {dir.x * size.x / 3, dir.y * size.y / 3};
  }
  void onPress(const PointerEvent& e) override {
    measure(e);
    background->setScreenPosition(e.position);
  }
  void onDrag(const PointerEvent& e) override { measure(e); }
  void onRelease(const PointerEvent&) override {
    dir = {};
    knob->anchoredPosition = {};
  }
};

TEST_F(TouchTest, AFloatingStickMeasuresTouchesFromItsPivotAtAnyScreenSize) {
  Screen::width = 960;  // half the reference: half a pixel per canvas unit
  Screen::height = 540;
  SceneObject& area = box("StickArea", {0, 0}, {960, 1080});  // the left half
  SceneObject& bg = scene->create("Background", &area);
  bg.add<UiRect>().place({0, 0}, {300, 300}, {300, 300});  // centred at (150, 150) on screen
  bg.add<UiImage>();
  SceneObject& knobObj = scene->create("Knob", &bg);
  knobObj.add<UiRect>().place({0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& stick = area.add<FloatingStick>();
  stick.background = bg.get<UiRect>();
  stick.knob = knobObj.get<UiRect>();

  Input::injectPointerDown(0, {225, 150});  // 150 canvas units right of the old centre
  frame();
  EXPECT_NEAR(stick.dir.x, 1.0f, 1e-4f);
  EXPECT_NEAR(stick.dir.y, 0.0f, 1e-4f);
  EXPECT_EQ(bg.get<UiRect>()->screenPosition(), (Vec2{225, 150}));

  Input::injectPointerMove(0, {225, 187.5f});  // 75 units up from the new centre
  frame();
  EXPECT_NEAR(stick.dir.x, 0.0f, 1e-4f);
  EXPECT_NEAR(stick.dir.y, 0.5f, 1e-4f);
  EXPECT_NEAR(knobObj.get<UiRect>()->anchoredPosition.y, 50.0f, 1e-3f);
  EXPECT_NEAR(knobObj.get<UiRect>()->screenPosition().y, 150.0f + 50.0f * 0.5f, 1e-3f);  // centre plus half a pixel per unit

  Input::injectPointerUp(0, {225, 187.5f});
  frame();
  EXPECT_EQ(stick.dir, (Vec2{0, 0}));
}

}  // namespace
