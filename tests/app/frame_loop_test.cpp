/*
 * Feeds a FrameLoop hand-picked wall-clock deltas and checks the game time and physics steps that
 * come out, then the frame rate it publishes as the "fps" probe. Time and the probes are global
 * state, so game time is reset around each test and between table cases, and results are measured
 * as differences from a baseline.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/FrameLoop.h"
#include "app/Options.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

struct FrameLoopTest : ::testing::Test {
  Runtime runtime;
  Options options;

  void SetUp() override {
    TimeControl::reset();
    runtime.setScene(std::make_unique<Scene>("loop"));
  }
  void TearDown() override { TimeControl::reset(); }
};

// What one frame steps, by where its time comes from.
TEST_F(FrameLoopTest, AWindowStepsTheWallClockWithinItsBoundsAndAFixedFrameTimeStepsItself) {
  // The expected counts fit a 0.02 s physics step with the remainder carried over: a stall cut to
  // 0.1 s gives 5 steps, while 1/60 s gives one only because the first frame left 1/60 s behind.
  struct Case {
    const char* what;
    bool windowed, fixed;
    float timeScale;
    double wallDt;
    double gameDt;
    long steps;
  } cases[] = {
      {"a window at 20 fps", true, false, 1.0f, 0.05, 0.05, 2},
      {"a window at 120 fps", true, false, 1.0f, 1.0 / 120, 1.0 / 120, 0},
      {"a two-second stall", true, false, 1.0f, 2.0, 0.1, 5},
      {"a frame of no time", true, false, 1.0f, 0.0, 0.001, 0},
      {"slow motion at death", true, false, 0.5f, 0.04, 0.02, 1},
      {"--frame-time in a window", true, true, 1.0f, 2.0, 1.0 / 60, 1},
      {"headless", false, false, 1.0f, 0.5, 1.0 / 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimeControl::reset();
    Runtime fresh;
    fresh.setScene(std::make_unique<Scene>("loop"));
    Options o;
    o.fixedFrameTime = c.fixed;
    FrameLoop loop(fresh, o, nullptr, c.windowed);
    loop.runFrame(0.0);  // the first frame: nothing before it
    const double before = Time::time();
    const long stepsBefore = fresh.physicsSteps();
    // Set after the first frame and the baselines, so only the measured frame is scaled: 0.04 s at
    // 0.5 adds 0.02 s.
    Time::timeScale = c.timeScale;
    loop.runFrame(c.wallDt);
    EXPECT_NEAR(Time::time() - before, c.gameDt, 1e-6);
    EXPECT_EQ(fresh.physicsSteps() - stepsBefore, c.steps);
    EXPECT_EQ(loop.onWallClock(), c.windowed && !c.fixed);
  }
}

TEST_F(FrameLoopTest, AWindowCountsTheFramesOfTheLastWallSecondForTheReport) {
  {
    FrameLoop loop(runtime, options, nullptr, true);
    EXPECT_EQ(ReportProbes::read("fps"), nullptr);  // not a rate yet
    for (int i = 0; i < 30; ++i) loop.runFrame(0.05);   // 20 fps for 1.5 s
    EXPECT_NEAR(ReportProbes::read("fps").get<double>(), 20.0, 1e-6);
    // 2.5 s is long enough to push every 20 fps frame out of the one-second window.
    for (int i = 0; i < 150; ++i) loop.runFrame(1.0 / 60);  // then 60 fps for 2.5 s
    EXPECT_NEAR(loop.fps(), 60.0, 1.0);
    EXPECT_EQ(loop.frames(), 180);
  }
  // The probe lives only as long as the windowed loop, which the block above has just destroyed.
  EXPECT_FALSE(ReportProbes::has("fps"));
  FrameLoop headless(runtime, options, nullptr, false);
  headless.runFrame(0.0);
  headless.runFrame(0.1);
  EXPECT_FALSE(ReportProbes::has("fps"));
}

}  // namespace
