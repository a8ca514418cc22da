/*
 * Puts a slider, a dropdown, a toggle and a button on a test canvas and drives them with injected
 * touches. Touches are injected first and a frame then lets the widgets react, so expectations
 * follow the frame. The checks read both the widget's own state and the callbacks it fired.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiDrawList.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiPainter.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiText.h"
#include "core/ui/UiToggle.h"

namespace {

struct WidgetTest : UiFixture {
  // Down and up land in the same frame, so a widget must handle a complete touch within one
  // update.
  void tap(Vec2 at, int finger = 0) {
    Input::injectPointerDown(finger, at);
    Input::injectPointerUp(finger, at);
    frame();
  }
};

TEST_F(WidgetTest, SliderFollowsTheFingerToAValue) {
  SceneObject& track = box("Music", {100, 100}, {1000, 40});
  auto& slider = track.add<UiSlider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  SceneObject& fill = scene->create("Fill", &track);
  slider.fillRect = fill.add<UiRect>();
  std::vector<float> heard;
  slider.onValueChanged = [&](float v) { heard.push_back(v); };

  // The track covers x 100 to 1100, so x = 350 is a quarter of the way: 0.25 * 10 = 2.5.
  Input::injectPointerDown(0, {350, 120});
  frame();
  EXPECT_NEAR(slider.value, 2.5f, 1e-4f);
  Input::injectPointerMove(0, {900, 300});  // off the track vertically still counts
  frame();
  EXPECT_NEAR(slider.value, 8.0f, 1e-4f);
  EXPECT_NEAR(fill.get<UiRect>()->anchorMax.x, 0.8f, 1e-4f);
  // The finger ends 400 past the right end, so the value stops at maxValue. Move and release share
  // a frame, yet the callback hears 10 just once.
  Input::injectPointerMove(0, {1500, 120});
  Input::injectPointerUp(0, {1500, 120});
  frame();
  EXPECT_EQ(slider.value, 10.0f);
  EXPECT_EQ(heard, (std::vector<float>{2.5f, 8.0f, 10.0f}));

  // Whole numbers round 3.4 to 3, and -5 is held at minValue.
  slider.wholeNumbers = true;
  slider.setValue(3.4f);
  EXPECT_EQ(slider.value, 3.0f);
  slider.setValue(-5);
  EXPECT_EQ(slider.value, 0.0f);
}

TEST_F(WidgetTest, DropdownOpensPicksAndClosesOnATapElsewhere) {
  SceneObject& drop = box("Camera", {500, 800}, {400, 64});
  auto& dropdown = drop.add<UiDropdown>();
  dropdown.options = {"Near", "Middle", "Far"};
  SceneObject& caption = scene->create("Caption", &drop);
  caption.add<UiRect>().stretch();
  dropdown.captionText = caption.add<UiText>();
  auto& behind = box("Behind", {500, 600}, {400, 200}).add<TouchLog>();  // under the open list
  int changes = 0;
  dropdown.onValueChanged = [&](int) { ++changes; };

  tap({700, 830});
  ASSERT_TRUE(dropdown.isOpen());
  UiDrawList list;
  UiPainter::paint(*scene, nullptr, list);
  EXPECT_EQ(list.quads.size(), 2u + 3u);  // the box, the panel behind, three entries on top

  // Entry 2 sits two rows below the box: 800 - 3 * 64 .. 800 - 2 * 64.
  tap({700, 800 - 2.5f * 64});
  EXPECT_FALSE(dropdown.isOpen());
  EXPECT_EQ(dropdown.value, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(behind.count("press"), 0);  // the list took the tap, not what lies under it
  frame();
  EXPECT_EQ(dropdown.captionText->text, "Far");

  tap({700, 830});
  ASSERT_TRUE(dropdown.isOpen());
  tap({1600, 100});
  EXPECT_FALSE(dropdown.isOpen());
  EXPECT_EQ(dropdown.value, 2);
  EXPECT_EQ(changes, 1);

  // Near the bottom the list opens upwards, first entry on top.
  drop.get<UiRect>()->anchoredPosition = {500, 50};
  // The box now spans y 50 to 114, and three rows of 64 below it would reach -142. Opened upwards,
  // the list spans 114 to 306, with entry 0 at 242 to 306 and entry 2 at 114 to 178.
  tap({700, 80});
  ASSERT_TRUE(dropdown.isOpen());
  EXPECT_EQ(dropdown.itemAtScreenPoint({700, 114 + 3 * 64 - 10}), 0);
  EXPECT_EQ(dropdown.itemAtScreenPoint({700, 114 + 10}), 2);
}

TEST_F(WidgetTest, TogglesAndButtonsActOnATapThatEndsOverThem) {
  SceneObject& t = box("Bloom", {0, 0}, {100, 100});
  auto& toggle = t.add<UiToggle>();
  SceneObject& check = scene->create("Check", &t);
  toggle.graphic = &check;
  check.setActive(false);

  tap({50, 50});
  EXPECT_TRUE(toggle.on);
  EXPECT_TRUE(check.activeSelf());
  // The press starts on the toggle but ends outside its 100 by 100 box, so it must not flip back
  // to off.
  Input::injectPointerDown(0, {50, 50});
  Input::injectPointerUp(0, {500, 500});  // slid off before letting go
  frame();
  EXPECT_TRUE(toggle.on);

  struct Panel : Component {
    int opened = 0;
    bool callOperation(std::string_view name) override {
      // The button finds its operation by this exact string; any other name is reported as not
      // handled.
      if (name != "OnConfing") return false;
      ++opened;
      return true;
    }
  };
  auto& panel = scene->create("Panel").add<Panel>();
  SceneObject& b = box("Config", {200, 0}, {100, 100});
  auto& button = b.add<UiButton>();
  button.target = &panel;
  button.operation = "OnConfing";
  int clicked = 0;
  button.onClick = [&] { ++clicked; };
  tap({250, 50});
  EXPECT_EQ(panel.opened, 1);
  EXPECT_EQ(clicked, 1);
}

}  // namespace
