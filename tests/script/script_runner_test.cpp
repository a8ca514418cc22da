/*
 * Plays short scripts through ScriptRunner against a real runtime with an input system and a
 * canvas, and looks at what reaches the game: keys, axes, clicks, drags, debug commands and the
 * request to quit. Each step updates the runner with the current time and then runs one runtime
 * frame, so an action takes effect in the frame its time falls in. Input, time, screen size,
 * probes and commands are global state, which the fixture sets up or clears around each test.
 * Failures are read from the runner, which names the script line.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/script/ScriptParser.h"
#include "app/script/ScriptRunner.h"
#include "core/Application.h"
#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/Canvas.h"
#include "core/ui/PointerEvent.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"

namespace {

// What the bindings make of a full deflection of a stick axis.
inline float stickScale(const char* name) {
  // The first axis with this name decides, and 1 is the answer when there is none.
  for (const InputAxis& a : Input::defaultAxes())
    if (a.name == name) return a.scale;
  return 1.0f;
}

// Keeps the position of each drag event its object receives, in order, so a test can follow the
// whole path.
struct DragLog : Component {
  std::vector<Vec2> drags;
  void onDrag(const PointerEvent& e) override { drags.push_back(e.position); }
};

// A runtime with the input system and an overlay, driven by a script one frame at a time
// as the headless loop does.
struct ScriptRunnerTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  SceneObject* canvas = nullptr;
  // Declared before runner, so it is destroyed after it: the runner is built with this object.
  ScriptInput input;
  std::unique_ptr<ScriptRunner> runner;

  void SetUp() override {
    TimeControl::reset();
    Input::reset();
    Application::clearQuit();
    Screen::width = 1920;
    Screen::height = 1080;
    // The service is in place before the scene is set and the first frame runs.
    runtime.addService(std::make_unique<InputSystem>());
    runtime.setScene(std::make_unique<Scene>("script"));
    // The runtime owns the scene. This pointer and canvas only borrow from it.
    scene = runtime.scene();
    canvas = &scene->create("Canvas");
    canvas->add<Canvas>();
    canvas->add<UiRect>();
  }
  void TearDown() override {
    Input::reset();
    Application::clearQuit();
    ReportProbes::clear();
    DebugCommands::clear();
  }

  // Makes an object under the canvas from a corner and a size, on the 1920 x 1080 screen set
  // above.
  SceneObject& widget(const std::string& name, Vec2 min, Vec2 size) {
    SceneObject& o = scene->create(name, canvas);
    o.add<UiRect>().place({0, 0}, min, size, {0, 0});
    o.add<UiImage>();
    return o;
  }
  void load(const std::string& actions) {
    Script s;
    std::string error;
    ASSERT_TRUE(ScriptParser::parseText("{\"actions\":[\n" + actions + "\n]}", "t.json", s, error)) << error;
    runner = std::make_unique<ScriptRunner>(std::move(s), input);
  }
  // The runner goes first so that its input is there when the frame runs. In the other order each
  // action would arrive a frame late.
  void frame() {
    runner->update(Time::time(), scene);
    runtime.frame(1.0f / 60.0f);
  }
  // Stops before the frame that starts at t, so the next frame() is the one that carries out an
  // action timed at t. The 1e-4 absorbs rounding in the summed 1/60 steps, which could otherwise
  // let one frame too many through.
  void runUntil(double t) {
    while (Time::time() + 1e-4 < t) frame();
  }
};

TEST_F(ScriptRunnerTest, KeysButtonsAndAxesReachTheGameAtTheirTimes) {
  load(R"({"at":0,"do":"hold","key":"w"},
{"at":0.5,"do":"press","button":"Jump"},
{"at":1,"do":"release","key":"w"},
{"at":1,"do":"axis","name":"Horizontal","value":-1},
{"at":1,"do":"axis","name":"InputAnalogicRight_AxisX","value":0.5},
{"at":2,"do":"axis","name":"Horizontal","value":0})");
  frame();
  EXPECT_TRUE(Input::getKey("w"));
  EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
  runUntil(0.5);
  frame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  frame();
  EXPECT_FALSE(Input::getButton("Jump"));  // a press lasts one frame
  EXPECT_TRUE(Input::getKey("w"));
  runUntil(1.0);
  frame();
  EXPECT_FALSE(Input::getKey("w"));
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
  // getAxis() applies the scale from the bindings, so the scripted 0.5 is expected multiplied by
  // it.
  EXPECT_FLOAT_EQ(Input::getAxis("InputAnalogicRight_AxisX"), 0.5f * stickScale("InputAnalogicRight_AxisX"));
  runUntil(2.0);
  frame();
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
  EXPECT_TRUE(runner->done());
  EXPECT_FALSE(runner->failed());
}

TEST_F(ScriptRunnerTest, TapsANamedButtonThroughTheTouchRouting) {
  int clicks = 0;
  widget("Pause", {1700, 900}, {200, 150}).add<UiButton>().onClick = [&] { ++clicks; };
  // A hit on the wrong button adds 100, so a count of 1 proves that Pause was clicked once and
  // this one not at all.
  widget("Elsewhere", {0, 0}, {200, 150}).add<UiButton>().onClick = [&] { clicks += 100; };
  load(R"({"at":0.1,"do":"tap","widget":"Pause"})");
  runUntil(0.3);
  EXPECT_EQ(clicks, 1);
  // The tap has to lift its finger again as well.
  EXPECT_TRUE(Input::pointers().empty());
}

TEST_F(ScriptRunnerTest, DragsAFingerAcrossTheScreenOverTime) {
  auto& log = widget("CameraArea", {960, 0}, {960, 1080}).add<DragLog>();
  load(R"({"at":0,"do":"press","finger":1,"x":1000,"y":500},
{"at":0.1,"do":"drag","finger":1,"x":1600,"y":500,"over":0.5},
{"at":1,"do":"release","finger":1})");
  runUntil(1.1);
  // Half a second at 60 frames a second is about 30 drags. Asking for 20 leaves room at both ends.
  ASSERT_GE(log.drags.size(), 20u);  // one drag a frame while it glides
  EXPECT_EQ(log.drags.back(), (Vec2{1600, 500}));
  // Strictly growing x shows a steady glide, without a repeated position or a step back.
  for (std::size_t i = 1; i < log.drags.size(); ++i) EXPECT_GT(log.drags[i].x, log.drags[i - 1].x);
  EXPECT_EQ(Input::pointer(1), nullptr);
}

TEST_F(ScriptRunnerTest, AWaitHoldsTheActionsAfterItUntilItsConditionHolds) {
  bool driving = false;
  // The probe reads the local variable by reference, so changing it below changes what the script
  // sees.
  ReportProbes::add("player.driving", [&] { return nlohmann::json(driving); });
  load(R"({"at":0,"do":"wait","until":"player.driving == true","timeout":5},
{"after":0.5,"do":"hold","key":"e"})");
  runUntil(1.0);
  EXPECT_FALSE(Input::getKey("e"));
  driving = true;
  frame();
  // Taken after the frame in which the wait ended. The checks at 0.45 and 0.6 s lie on both sides
  // of the 0.5 s delay, with room for a frame or two.
  double tookCar = Time::time();
  runUntil(tookCar + 0.45);
  EXPECT_FALSE(Input::getKey("e"));  // "after" counts from the end of the wait
  runUntil(tookCar + 0.6);
  EXPECT_TRUE(Input::getKey("e"));
  EXPECT_FALSE(runner->failed());
}

TEST_F(ScriptRunnerTest, FailuresNameTheActionsLine) {
  struct Case {
    std::string actions;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"at":0,"do":"hold","key":"w"},
{"at":0.2,"do":"wait","until":"clock.rain","timeout":0.5})", "t.json:3: \"wait\": waited 0.5 s for \"clock.rain\""},
      {R"({"at":0,"do":"setHour","hour":20,"timeout":1})",
       "t.json:2: \"setHour\": the debug command \"setHour\" is not registered by the running scene (waited 1 s)"},
      {R"({"at":0,"do":"tap","widget":"NoSuchButton"})", "t.json:2: \"tap\": the scene has no overlay object named \"NoSuchButton\""},
      {R"({"at":0,"do":"press","button":"Fly"})", "no key drives a button named \"Fly\""},
      {R"({"at":0,"do":"axis","name":"Throttle","value":1})", "no input axis is named \"Throttle\""},
      {R"({"at":0,"do":"drag","finger":3,"x":1,"y":1})", "finger 3 is not down"},
  };
  for (const Case& c : cases) {
    // Each script counts from time 0, so the clock goes back for each case. The scene is kept.
    TimeControl::reset();
    load(c.actions);
    // Long enough for the slowest failures: the wait gives up at 0.2 + 0.5 = 0.7 s and the
    // unregistered command after 1 s.
    runUntil(1.5);
    EXPECT_TRUE(runner->failed()) << c.actions;
    EXPECT_NE(runner->error().find(c.reason), std::string::npos) << runner->error();
  }
}

TEST_F(ScriptRunnerTest, DebugCommandsGetTheActionsArgumentsAndQuitEndsTheRun) {
  nlohmann::json got;
  DebugCommands::add("placePlayer", [&](const nlohmann::json& args) {
    got = args;
    return std::string();
  });
  load(R"({"at":0,"do":"placePlayer","position":[1,2,3]},
{"at":0.2,"do":"quit"})");
  runUntil(0.1);
  // The arguments arrive without "at" and "do", which belong to the script and not to the command.
  EXPECT_EQ(got, (nlohmann::json{{"position", {1, 2, 3}}}));
  EXPECT_FALSE(Application::quitRequested());
  runUntil(0.3);
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_FALSE(runner->failed());
}

TEST_F(ScriptRunnerTest, ASetUpCommandAtTheStartWaitsForTheSceneThatRegistersIt) {
  int ran = 0;
  load(R"({"at":0,"do":"setHour","hour":20},
{"at":0,"do":"hold","key":"w"})");
  frame();
  frame();  // the scene registers its commands in its first frames
  EXPECT_EQ(ran, 0);
  // Both actions are due at 0, but order counts: a command still waiting for its registration
  // holds back what follows.
  EXPECT_FALSE(Input::getKey("w")) << "the actions behind it wait with it";
  // The comma expression counts the call and then returns the string. The count of 1 after two
  // frames shows that a command is not repeated once it has run.
  DebugCommands::add("setHour", [&](const nlohmann::json&) { return ++ran, std::string(); });
  frame();
  frame();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(Input::getKey("w"));
  EXPECT_FALSE(runner->failed()) << runner->error();
  DebugCommands::remove("setHour");
}

TEST_F(ScriptRunnerTest, ACommandThatRefusesFailsTheRunWithItsReason) {
  // Text returned by a command is its reason for refusing, and the runner has to pass it on in its
  // error.
  DebugCommands::add("damagePlayer", [](const nlohmann::json&) { return std::string("the player is not in the scene"); });
  load(R"({"at":0,"do":"damagePlayer","amount":10})");
  frame();
  EXPECT_NE(runner->error().find("the player is not in the scene"), std::string::npos) << runner->error();
}

}  // namespace

namespace {

// A window the GPU could not make targets for is refused when it comes, with the size it can.
TEST_F(ScriptRunnerTest, AWindowBeyondWhatTheGpuDrawsFailsTheRun) {
  // The fixture does not reset this limit, so the test keeps the old value and puts it back at the
  // end.
  const int drawable = Screen::drawableSide;
  Screen::drawableSide = 2048;
  load(R"({"at":0,"do":"window","width":2048,"height":1152},{"at":0.1,"do":"window","width":4096,"height":2304})");
  // Three frames reach 0.05 s, before the second action at 0.1. The six after them pass it. A side
  // of exactly 2048 is still allowed.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(Screen::width, 2048);
  EXPECT_FALSE(runner->failed());
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_TRUE(runner->failed());
  EXPECT_NE(runner->error().find("4096 x 2304 pixels is more than this GPU draws (2048 a side at most)"), std::string::npos)
      << runner->error();
  // The refused size must not have been applied, so the width is still that of the first window.
  EXPECT_EQ(Screen::width, 2048);
  Screen::drawableSide = drawable;
}

}  // namespace
