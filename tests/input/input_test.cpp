#include <gtest/gtest.h>

#include <memory>

#include "core/Runtime.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

struct InputTest : ::testing::Test {
  Runtime runtime;
  static constexpr float dt = 0.05f;
  void SetUp() override {
    TimeControl::reset();
    Input::setAxes(Input::defaultAxes());
    Input::reset();
    runtime.addService(std::make_unique<InputSystem>());
    runtime.setScene(std::make_unique<Scene>("input"));
  }
  void TearDown() override { Input::reset(); }
  void frame() { runtime.frame(dt); }
};

TEST_F(InputTest, KeyEdgesLastOneFrameEvenForATapInsideOneFrame) {
  Input::injectKey("F", true);  // names are case-blind
  frame();
  EXPECT_TRUE(Input::getKeyDown("f"));
  EXPECT_TRUE(Input::getKey("f"));
  EXPECT_FALSE(Input::getKeyUp("f"));
  frame();
  EXPECT_FALSE(Input::getKeyDown("f"));
  EXPECT_TRUE(Input::getKey("f"));
  Input::injectKey("f", true);  // a repeat while held is no new press
  frame();
  EXPECT_FALSE(Input::getKeyDown("f"));
  Input::injectKey("f", false);
  frame();
  EXPECT_TRUE(Input::getKeyUp("f"));
  EXPECT_FALSE(Input::getKey("f"));

  // Down and up between two frames: both edges show in the one frame, held does not.
  Input::injectKey("left shift", true);
  Input::injectKey("left shift", false);
  frame();
  EXPECT_TRUE(Input::getKeyDown("left shift"));
  EXPECT_TRUE(Input::getKeyUp("Left SHIFT"));  // read case-blind too
  EXPECT_FALSE(Input::getKey("left shift"));
  EXPECT_FALSE(Input::getKeyUp("left shif"));
  frame();
  EXPECT_FALSE(Input::getKeyDown("left shift"));
  EXPECT_FALSE(Input::getKeyUp("left shift"));
}

TEST_F(InputTest, KeyAxisEasesInAndOutAndSnapsOnReversal) {
  // Sensitivity and gravity 3 per second at 0.05 s frames: 0.15 per frame.
  Input::injectKey("d", true);
  std::vector<float> rising;
  for (int i = 0; i < 8; ++i) {
    frame();
    rising.push_back(Input::getAxis("Horizontal"));
  }
  EXPECT_NEAR(rising[0], 0.15f, 1e-5f);
  EXPECT_NEAR(rising[3], 0.60f, 1e-5f);
  EXPECT_EQ(rising[7], 1.0f);  // capped
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);

  Input::injectKey("d", false);
  frame();
  EXPECT_NEAR(Input::getAxis("Horizontal"), 0.85f, 1e-5f);
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_NEAR(Input::getAxis("Horizontal"), 0.40f, 1e-5f);

  // The opposite key (the arrow binding) snaps through zero first.
  Input::injectKey("left", true);
  frame();
  EXPECT_NEAR(Input::getAxis("Horizontal"), -0.15f, 1e-5f);
  Input::injectKey("left", false);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, GamePadSticksAreRawPastTheDeadZoneAndJumpIsAButton) {
  struct Case {
    int axis;
    float raw;
    const char* name;
    float want;
  };
  const Case cases[] = {
      {0, 0.1f, "InputAnalogicLeft_AxisX", 0.0f},  // inside the dead zone
      {0, 0.5f, "InputAnalogicLeft_AxisX", 0.5f},
      {1, -0.7f, "InputAnalogicLeft_AxisY", 0.7f},  // pushed up reads positive
      {3, 0.4f, "InputAnalogicRight_AxisY", 0.4f},
      {5, 1.0f, "Acceleration", 1.0f},
  };
  for (const Case& c : cases) {
    Input::injectGamepadAxis(c.axis, c.raw);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis(c.name), c.want) << c.name << " " << c.raw;
  }

  Input::injectGamepadButton(0, true);
  frame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  EXPECT_TRUE(Input::getButton("Jump"));
  Input::injectGamepadButton(0, false);
  Input::injectKey("space", true);
  frame();
  EXPECT_TRUE(Input::getButton("Jump"));  // the keyboard binding holds it now
  EXPECT_TRUE(Input::getButtonDown("Jump"));

  // Focus lost: everything held lets go, with the usual edges.
  Input::injectReleaseAll();
  frame();
  EXPECT_FALSE(Input::getButton("Jump"));
  EXPECT_TRUE(Input::getKeyUp("space"));

  EXPECT_EQ(Input::getAxis("NoSuchAxis"), 0.0f);
  EXPECT_FALSE(Input::getButton("NoSuchButton"));
}

}  // namespace
