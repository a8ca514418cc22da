#include <gtest/gtest.h>

#include <sstream>

#include "app/script/Autopilot.h"
#include "core/Runtime.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

// What the game reads from the input, frame by frame, while the autopilot plays.
struct Trace {
  std::string text;
  int walkingFrames = 0, jumps = 0, turningFrames = 0;
};

Trace play(std::uint64_t seed, double seconds) {
  TimeControl::reset();
  Input::reset();
  Runtime runtime;
  runtime.addService(std::make_unique<InputSystem>());
  runtime.setScene(std::make_unique<Scene>("City"));
  ScriptInput input;
  Autopilot pilot(seed, input);
  Trace t;
  std::ostringstream out;
  while (Time::time() < seconds) {
    pilot.update(Time::time());
    runtime.frame(1.0f / 60.0f);
    float walk = Input::getAxisRaw("Vertical"), turn = Input::getAxis("InputAnalogicRight_AxisX");
    bool jump = Input::getButtonDown("Jump");
    t.walkingFrames += walk > 0;
    t.turningFrames += turn != 0;
    t.jumps += jump;
    out << walk << ' ' << turn << ' ' << jump << '\n';
  }
  t.text = out.str();
  Input::reset();
  return t;
}

TEST(Autopilot, WalksTurnsAndJumpsThroughTheInput) {
  Trace t = play(1, 60);
  EXPECT_GT(t.walkingFrames, 60 * 60 / 2);  // walking most of the time
  EXPECT_GT(t.turningFrames, 60);
  EXPECT_GE(t.jumps, 2);
}

TEST(Autopilot, TheSameSeedPlaysTheSameAndAnotherSeedDoesNot) {
  Trace a = play(42, 30), b = play(42, 30), c = play(43, 30);
  EXPECT_EQ(a.text, b.text);
  EXPECT_NE(a.text, c.text);
}

}  // namespace
