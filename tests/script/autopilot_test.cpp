/*
 * Drives an Autopilot through a real Runtime in fixed steps of 1/60 s and checks what it does by
 * reading Input and the pilot's state. In each step the pilot updates first, then the runtime runs
 * a frame, and only then are the axes and buttons read. Where a test needs a ledge, a wall or a
 * car, a small world struct registers report probes that stand for the game, and the test changes
 * its fields in answer to the pilot's input. Time, input and probes are shared by the whole
 * process, so each run resets the first two and each world removes its own probes.
 */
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
  // One line per frame with walk, turn and jump, so two runs can be compared frame for frame as
  // plain strings.
  std::string text;
  int walkingFrames = 0, jumps = 0, turningFrames = 0;
};

// Plays one run from a clean clock and clean input, which makes the result depend on the seed and
// the length alone. The loop is bounded by game time, not real time.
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
  // Drops whatever the pilot still holds down, so that it does not reach the next test in the
  // process.
  Input::reset();
  return t;
}

// A minute is about 3600 frames, so the walk has to cover more than 1800 of them, and turning more
// than one second's worth.
TEST(Autopilot, WalksTurnsAndJumpsThroughTheInput) {
  Trace t = play(1, 60);
  EXPECT_GT(t.walkingFrames, 60 * 60 / 2);  // walking most of the time
  EXPECT_GT(t.turningFrames, 60);
  EXPECT_GE(t.jumps, 2);
}

TEST(Autopilot, TheSameSeedPlaysTheSameAndAnotherSeedDoesNot) {
  // Comparing a with b shows that nothing survives from one play to the next; c shows that the
  // seed really reaches the choices.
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
  // The probes capture this, so they read the fields live at each call, and the destructor has to
  // remove them before the object is gone.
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
    // The pilot must update before the frame, as the checks after a step read the input which that
    // frame took in.
    auto step = [&] {
      pilot.update(Time::time());
      runtime.frame(1.0f / 60.0f);
    };
    auto stickY = [] { return Input::getAxisRaw("InputAnalogicLeft_AxisY"); };
    step();
    step();
    EXPECT_EQ(pilot.state(), Autopilot::State::ToLedge);
    bool jumped = false;
    // The 8 s limit keeps a pilot that never jumps from looping for ever. Closing from 10 to below
    // 1.1 at 0.05 a frame takes about 179 pushed frames, some 3 s, so there is room to spare.
    while (!jumped && Time::time() < 8.0) {
      step();
      // The world answers the stick: 3 units a second, and only while it is pushed nearly all the
      // way.
      if (stickY() > 0.9f) world.distance -= 3.0 / 60.0;  // runs at it
      jumped = Input::getButtonDown("Jump");
    }
    ASSERT_TRUE(jumped);
    EXPECT_LT(world.distance, 1.1);
    world.hanging = true;
    step();
    step();
    EXPECT_EQ(pilot.state(), Autopilot::State::Hang);
    // The checks below are timed from here: stick at rest at 1.5 s, up by 2.0 s, and down by 6.2 s
    // if no climb has begun.
    const double caught = Time::time();
    while (Time::time() < caught + 1.5) step();
    EXPECT_EQ(stickY(), 0.0f) << "hangs a moment first";
    while (Time::time() < caught + 2.0) step();
    EXPECT_EQ(stickY(), 1.0f) << "then pushes up";
    if (barred) {
      while (Time::time() < caught + 6.2) step();
      EXPECT_EQ(stickY(), -1.0f) << "lets go";
    } else {
      // Once the climb has started the pilot has to let the stick go, or the push would still be
      // read during it.
      world.climbing = true;
      step();
      step();
      EXPECT_EQ(stickY(), 0.0f);
    }
    // With both flags down the player is free again, and the pilot must return to walking with no
    // stick left over from the ledge.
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
  // Turns "ahead" into -(10 + 0.4) = -10.4 while the distance stays 10.
  world.facing = -1.0;
  while (Time::time() < 1.0) {
    pilot.update(Time::time());
    runtime.frame(1.0f / 60.0f);
  }
  // Compares by the order of the enum: every state declared before ToLedge passes.
  EXPECT_LT(pilot.state(), Autopilot::State::ToLedge);
  Input::reset();
}

// The game as the bot sees it against a wall: the player goes nowhere, on foot or in a
// car, and the door (when there is one) is within reach.
struct WalledWorld {
  bool door = false, driving = false;
  explicit WalledWorld(bool withDoor) : door(withDoor) {
    ReportProbes::add("player.position", [] { return nlohmann::json{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}; });
    ReportProbes::add("player.driving", [this] { return nlohmann::json(driving); });
    ReportProbes::add("player.door", [this] {
      // Null means no door in reach, which is also the answer while driving, when only "f" leads
      // out of the car.
      return door && !driving ? nlohmann::json{{"distance", 0.5}, {"right", 0.0}, {"ahead", 0.5}} : nlohmann::json(nullptr);
    });
  }
  ~WalledWorld() {
    for (const char* f : {"player.position", "player.driving", "player.door"}) ReportProbes::remove(f);
  }
};

TEST(Autopilot, StepsSidewaysOutOfADeadEndAndLeavesACarThatDoesNotMove) {
  for (bool withCar : {false, true}) {
    SCOPED_TRACE(withCar);
    TimeControl::reset();
    Input::reset();
    Runtime runtime;
    runtime.addService(std::make_unique<InputSystem>());
    runtime.setScene(std::make_unique<Scene>("City"));
    ScriptInput input;
    Autopilot pilot(1, input);
    WalledWorld world(withCar);
    // -1 means not seen yet. A moment that never comes fails its check, since -1 is not above 2.5
    // and -1 - driveAt is far from 1.5.
    double sidewaysAt = -1, driveAt = -1, brakeAt = -1;
    while (Time::time() < 12.0) {
      pilot.update(Time::time());
      runtime.frame(1.0f / 60.0f);
      // Plays the game's part of the key: "f" gets into the car, and the next "f" gets out.
      if (Input::getKeyDown("f")) world.driving = !world.driving;
      const bool sideways = Input::getAxisRaw("InputAnalogicLeft_AxisX") != 0.0f;
      // Keeps the first sideways push on foot only; steering in the car does not count.
      if (sideways && sidewaysAt < 0 && !world.driving) sidewaysAt = Time::time();
      if (pilot.state() == Autopilot::State::Drive && driveAt < 0) driveAt = Time::time();
      if (pilot.state() == Autopilot::State::Brake && brakeAt < 0) brakeAt = Time::time();
    }
    EXPECT_GT(sidewaysAt, 2.5) << "not before the walk has had time to get somewhere";
    EXPECT_LT(sidewaysAt, 3.5);
    if (withCar) {
      ASSERT_GT(driveAt, 0);
      EXPECT_NEAR(brakeAt - driveAt, 1.5, 0.1) << "brakes well before the full drive";
    }
    Input::reset();
  }
}

}  // namespace
