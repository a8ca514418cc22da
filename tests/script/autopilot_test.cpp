#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/script/Autopilot.h"
#include "core/ReportProbes.h"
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

// The game as the bot sees it near a ledge: a ledge ahead that comes closer while the
// stick pushes on, and the hanging and climbing flags the test sets.
struct LedgeWorld {
  double distance = 10.0;
  double facing = 1.0;  // -1: the ledge is behind the camera
  bool hanging = false, climbing = false;
  LedgeWorld() {
    ReportProbes::add("player.driving", [] { return nlohmann::json(false); });
    ReportProbes::add("player.ledge", [this] {
      return nlohmann::json{{"name", "Wall"}, {"distance", distance}, {"right", 0.0}, {"ahead", facing * (distance + 0.4)}};
    });
    ReportProbes::add("player.hanging", [this] { return nlohmann::json(hanging); });
    ReportProbes::add("player.climbing", [this] { return nlohmann::json(climbing); });
  }
  ~LedgeWorld() {
    for (const char* f : {"player.driving", "player.ledge", "player.hanging", "player.climbing"}) ReportProbes::remove(f);
  }
};

TEST(Autopilot, RunsAtANearLedgeJumpsHangsAndClimbsOrLetsGoWhereTheClimbIsBarred) {
  for (bool barred : {false, true}) {
    SCOPED_TRACE(barred);
    TimeControl::reset();
    Input::reset();
    Runtime runtime;
    runtime.addService(std::make_unique<InputSystem>());
    runtime.setScene(std::make_unique<Scene>("City"));
    ScriptInput input;
    Autopilot pilot(1, input);
    LedgeWorld world;
    auto step = [&] {
      pilot.update(Time::time());
      runtime.frame(1.0f / 60.0f);
    };
    auto stickY = [] { return Input::getAxisRaw("InputAnalogicLeft_AxisY"); };
    step();
    step();
    EXPECT_EQ(pilot.state(), Autopilot::State::ToLedge);
    bool jumped = false;
    while (!jumped && Time::time() < 8.0) {
      step();
      if (stickY() > 0.9f) world.distance -= 3.0 / 60.0;  // runs at it
      jumped = Input::getButtonDown("Jump");
    }
    ASSERT_TRUE(jumped);
    EXPECT_LT(world.distance, 1.1);
    world.hanging = true;
    step();
    step();
    EXPECT_EQ(pilot.state(), Autopilot::State::Hang);
    const double caught = Time::time();
    while (Time::time() < caught + 1.5) step();
    EXPECT_EQ(stickY(), 0.0f) << "hangs a moment first";
    while (Time::time() < caught + 2.0) step();
    EXPECT_EQ(stickY(), 1.0f) << "then pushes up";
    if (barred) {
      while (Time::time() < caught + 6.2) step();
      EXPECT_EQ(stickY(), -1.0f) << "lets go";
    } else {
      world.climbing = true;
      step();
      step();
      EXPECT_EQ(stickY(), 0.0f);
    }
    world.hanging = world.climbing = false;
    step();
    step();
    EXPECT_EQ(pilot.state(), Autopilot::State::Walk);
    EXPECT_EQ(stickY(), 0.0f);
    Input::reset();
  }
}

// Running at a ledge behind the camera pulls the stick back, which lets go at the catch.
TEST(Autopilot, LeavesALedgeBehindTheCameraAlone) {
  TimeControl::reset();
  Input::reset();
  Runtime runtime;
  runtime.addService(std::make_unique<InputSystem>());
  runtime.setScene(std::make_unique<Scene>("City"));
  ScriptInput input;
  Autopilot pilot(1, input);
  LedgeWorld world;
  world.facing = -1.0;
  while (Time::time() < 1.0) {
    pilot.update(Time::time());
    runtime.frame(1.0f / 60.0f);
  }
  EXPECT_LT(pilot.state(), Autopilot::State::ToLedge);
  Input::reset();
}

}  // namespace
