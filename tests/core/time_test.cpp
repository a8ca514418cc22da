/*
 * Steps a Runtime by hand with chosen frame lengths and checks what game time does to delayed
 * calls, coroutine tasks and physics steps. Time here is simulated: it moves only when a test
 * calls runtime.frame, so an hour of play needs no hour of waiting. The clock and its scale are
 * global, which is why the fixture resets the clock before building the scene and puts the scale
 * back afterwards. The Random test needs no runtime and stands apart from the fixture.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#include "core/time/Time.h"

namespace {

struct TimeTest : ::testing::Test {
  Runtime runtime;
  // Borrowed from the runtime, which owns the scene, so it is valid only while that scene stays
  // current.
  Scene* scene = nullptr;
  void SetUp() override {
    TimeControl::reset();
    runtime.setScene(std::make_unique<Scene>("test"));
    scene = runtime.scene();
  }
  void TearDown() override { Time::timeScale = 1.0f; }
  // Frames of dt real seconds until fn says stop; returns the real time spent.
  float runUntil(float dt, const std::function<bool()>& stop, int maxFrames = 10000) {
    float real = 0;
    // stop is asked before each frame, so a condition that already holds costs no frame and
    // returns 0. The frame limit ends the loop when the awaited event never comes.
    for (int i = 0; i < maxFrames && !stop(); ++i) {
      runtime.frame(dt);
      real += dt;
    }
    return real;
  }
};

TEST_F(TimeTest, DelayedCallRunsInGameTimeSoHalfScaleTakesTwiceTheRealTime) {
  Time::timeScale = 0.5f;
  Component& c = scene->create("c").add<Component>();
  bool fired = false;
  float firedAt = 0;
  c.invoke("StarVehicle", 2.0f, [&] {
    fired = true;
    firedAt = Time::time();
  });
  EXPECT_TRUE(c.isInvoking("StarVehicle"));
  // Each frame adds 0.01 real seconds but only 0.005 game seconds, so reaching 2 game seconds
  // takes about 400 frames, or 4 real seconds.
  float real = runUntil(0.01f, [&] { return fired; });
  EXPECT_NEAR(firedAt, 2.0f, 0.011f);
  EXPECT_NEAR(real, 4.0f, 0.03f);
}

TEST_F(TimeTest, DelayedCallsSurviveDeactivationAndEndWithTheirObject) {
  SceneObject& a = scene->create("a");
  SceneObject& b = scene->create("b");
  int fired = 0;
  a.add<Component>().invoke("set", 0.1f, [&] { ++fired; });
  // The second call adds 10 so that the total tells who fired: 1 is the deactivated object alone,
  // 11 would mean the destroyed one fired too.
  b.add<Component>().invoke("set", 0.1f, [&] { fired += 10; });
  a.setActive(false);
  scene->destroy(b);
  for (int i = 0; i < 20; ++i) runtime.frame(0.02f);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimeTest, CancelInvokeStopsOnlyThatName) {
  Component& c = scene->create("c").add<Component>();
  int fired = 0;
  c.invoke("put", 0.1f, [&] { fired += 1; });
  c.invoke("Secund", 0.1f, [&] { fired += 10; });
  c.cancelInvoke("put");
  for (int i = 0; i < 20; ++i) runtime.frame(0.02f);
  EXPECT_EQ(fired, 10);
}

// Both tasks record before they wait, so the first entry is made by startTask itself and later
// ones by frames.
struct Blinker : Component {
  std::vector<float> ticks;
  std::vector<long> frames;
  TimedTask blink() {
    while (true) {
      ticks.push_back(Time::time());
      co_await seconds(0.5f);
    }
  }
  TimedTask everyFrame() {
    for (int i = 0; i < 3; ++i) {
      frames.push_back(Time::frameCount());
      co_await nextFrame();
    }
  }
};

TEST_F(TimeTest, TimedTaskWaitsInGameTimeAndStopsWithDeactivation) {
  Blinker& b = scene->create("b").add<Blinker>();
  b.startTask(b.blink());
  ASSERT_EQ(b.ticks.size(), 1u);  // ran at once up to its first wait
  runUntil(0.1f, [&] { return b.ticks.size() >= 3; });
  EXPECT_NEAR(b.ticks[1], 0.5f, 1e-3f);
  EXPECT_NEAR(b.ticks[2], 1.0f, 1e-3f);
  b.object().setActive(false);
  // Two seconds of game time, enough for four more ticks if the task were still alive.
  for (int i = 0; i < 20; ++i) runtime.frame(0.1f);
  EXPECT_EQ(b.ticks.size(), 3u);
  b.object().setActive(true);  // a deactivated task does not come back
  for (int i = 0; i < 20; ++i) runtime.frame(0.1f);
  EXPECT_EQ(b.ticks.size(), 3u);
}

TEST_F(TimeTest, NextFrameResumesOncePerFrame) {
  Blinker& b = scene->create("b").add<Blinker>();
  runtime.frame(0.01f);
  b.startTask(b.everyFrame());
  // Two frames give the second and third entries and one more lets the loop finish; the rest show
  // that nothing is recorded after that.
  for (int i = 0; i < 5; ++i) runtime.frame(0.01f);
  ASSERT_EQ(b.frames.size(), 3u);
  EXPECT_EQ(b.frames[1], b.frames[0] + 1);
  EXPECT_EQ(b.frames[2], b.frames[0] + 2);
}

TEST_F(TimeTest, ATaskThatMeetsAMissingReferenceEnds) {
  // target is never set, so using it fails between the two increments. A count of 1 shows that the
  // task resumed and then stopped there, and that the failure did not escape from runtime.frame.
  struct Faulty : Component {
    Ref<SceneObject> target;
    int reached = 0;
    TimedTask run() {
      co_await nextFrame();
      ++reached;
      target->name = "x";
      ++reached;
    }
  };
  Faulty& f = scene->create("f").add<Faulty>();
  f.startTask(f.run());
  for (int i = 0; i < 3; ++i) runtime.frame(0.01f);
  EXPECT_EQ(f.reached, 1);
}

TEST_F(TimeTest, PhysicsStepsAreFixedInGameTime) {
  struct Stepper : Component {
    int steps = 0;
    float dt = 0;
    void onPhysicsStep() override {
      ++steps;
      // Read inside a physics step, deltaTime gives the fixed 0.02 and not the frame's 0.01.
      dt = Time::deltaTime();
    }
  };
  Stepper& s = scene->create("s").add<Stepper>();
  for (int i = 0; i < 100; ++i) runtime.frame(0.01f);  // one second
  EXPECT_NEAR(s.steps, 50, 1);
  EXPECT_FLOAT_EQ(s.dt, 0.02f);
  Time::timeScale = 0.5f;
  s.steps = 0;
  for (int i = 0; i < 100; ++i) runtime.frame(0.01f);
  // One real second at half scale is 0.5 game seconds, or 25 steps of 0.02. The margin of one
  // allows for a part step carried over between frames.
  EXPECT_NEAR(s.steps, 25, 1);
  runtime.frame(5.0f);  // a stall is clamped to a third of a second
  EXPECT_NEAR(Time::deltaTime(), 0.5f / 3.0f, 1e-4f);
}

TEST(Random, SameSeedSameDrawsAndBothEndsReachable) {
  Random::seed(42);
  std::vector<float> a;
  for (int i = 0; i < 10; ++i) a.push_back(Random::range(0.0f, 1.0f));
  Random::seed(42);
  // Exact equality is intended, since the same seed must replay identical values.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i], Random::range(0.0f, 1.0f));
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    int v = Random::range(0, 2);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 2);
    seen.insert(v);
    float f = Random::range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(seen.size(), 3u);
  // An empty span is allowed and returns its only value.
  EXPECT_EQ(Random::range(5, 5), 5);
}

}  // namespace

namespace {

// An hour of play at 60 frames a second: a float clock would be off by tens of frames.
TEST_F(TimeTest, GameTimeStaysExactOverALongSession) {
  const float dt = 1.0f / 60.0f;
  const long frames = 60L * 60 * 60;
  for (long i = 0; i < frames; ++i) runtime.frame(dt);
  // The float dt is widened before multiplying, so the comparison measures drift in the clock and
  // not the rounding of 1/60.
  EXPECT_NEAR(Time::time(), static_cast<double>(dt) * static_cast<double>(frames), 1e-6);
  Component& c = scene->create("c").add<Component>();
  bool fired = false;
  c.invoke("late", 0.5f, [&] { fired = true; });
  // 29 frames reach about 0.483 seconds, short of 0.5. The 30th lands almost exactly on the limit,
  // where rounding could decide, so the call is expected only after the 31st.
  for (int i = 0; i < 29; ++i) runtime.frame(dt);
  EXPECT_FALSE(fired);
  runtime.frame(dt);
  runtime.frame(dt);
  EXPECT_TRUE(fired);
}

}  // namespace
