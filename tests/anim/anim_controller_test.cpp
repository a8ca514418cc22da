/*
 * Drives animation controllers through a real Runtime and Scene in fixed frames of 1/64 s and
 * checks transitions, hooks, clip events, parameters and error messages. Each test first describes
 * states and parameters on an asset, then make() puts a controller for it on a new object, and
 * frames() or secondsUntil() moves time on. Hooks write to one global journal whose order the
 * tests compare, while EventListener records clip events as they arrive. Because 1/64 is exact in
 * binary, many expected times are plain frame counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Runtime.h"
#include "core/anim/AnimController.h"
#include "core/anim/AnimationService.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

using Mode = AnimCondition::Mode;
constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so times add up without drift

std::vector<std::string> journal;

// Writes each callback as id.what and checks on the way that the controller passed in is the one
// on the object and that the state reported is the one hooked.
struct JournalHook : StateHook {
  std::string id;
  void onStateEnter(SceneObject& o, AnimController& c, const AnimStateInfo& s) override { note(o, c, s, "enter"); }
  void onStateUpdate(SceneObject& o, AnimController& c, const AnimStateInfo& s) override { note(o, c, s, "update"); }
  void onStateExit(SceneObject& o, AnimController& c, const AnimStateInfo& s) override { note(o, c, s, "exit"); }
  void note(SceneObject& o, AnimController& c, const AnimStateInfo& s, const char* what) {
    EXPECT_EQ(o.get<AnimController>(), &c);
    EXPECT_EQ(s.name, id);
    journal.push_back(id + "." + what);
  }
};

// Answers clip events the way game components do, noting the state time and argument.
struct EventListener : Component {
  std::vector<float> times;
  std::vector<int> arguments;
  bool callOperation(std::string_view name) override {
    if (name != "Step") return false;
    auto* a = object().get<AnimController>();
    times.push_back(a->getCurrentState().normalizedTime);
    // Read during the call, because firingEvent() is expected to be null again once the event is
    // over; -1 marks a call with no event behind it.
    arguments.push_back(a->firingEvent() ? a->firingEvent()->intParameter : -1);
    return true;
  }
};

struct AnimTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  std::shared_ptr<AnimControllerAsset> asset = std::make_shared<AnimControllerAsset>();
  AnimLayer* base = nullptr;

  void SetUp() override {
    // The journal is global and outlives a test, so entries left by the previous one must go
    // first.
    journal.clear();
    TimeControl::reset();
    runtime.addService(std::make_unique<AnimationService>());
    runtime.setScene(std::make_unique<Scene>("anim"));
    scene = runtime.scene();
    asset->name = "Test";
    base = &asset->layer("Base");
  }
  static void hookOn(AnimState& s) {
    std::string id = s.name;
    // Captures the name by value, so the initialiser holds its own copy however late it is run.
    s.hook<JournalHook>([id](JournalHook& h) { h.id = id; });
  }
  AnimController& make(const std::string& name = "figure") {
    auto& a = scene->create(name).add<AnimController>(asset);
    return a;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
  // Runs frames until the controller plays `state`; returns the seconds it took, or -1.
  float secondsUntil(AnimController& a, const std::string& state, float limit, std::function<void(float)> each = {}) {
    for (float t = 0; t < limit; t += kDt) {
      // Runs before the frame, so a parameter set at t is first seen by the frame that ends at t +
      // kDt, which is also the time returned.
      if (each) each(t);
      runtime.frame(kDt);
      if (a.getCurrentState().is(state)) return t + kDt;
    }
    return -1.0f;
  }
};

TEST_F(AnimTest, TransitionFiresOnItsConditionOnceItsExitTimeHasCome) {
  struct Case {
    const char* what;
    bool loop;
    bool hasExitTime;
    float exitTime;
    float conditionAt;  // seconds into the state (clip of 1 s)
    float firesAt;      // seconds
  };
  // Clips last 1 s, so exit times read as seconds. In the second row the loop passes 0.5 before
  // the condition comes at 0.75, so 1.5 is the next chance. The extra kDt in the last two rows is
  // the frame that first sees the condition.
  const Case cases[] = {
      {"condition ready before the exit time", true, true, 0.5f, 0.0f, 0.5f},
      {"condition after the exit time waits for the next loop", true, true, 0.5f, 0.75f, 1.5f},
      {"exit time at the end holds once reached", false, true, 1.0f, 1.25f, 1.25f + kDt},
      {"no exit time fires as soon as the condition holds", true, false, 0.0f, 0.25f, 0.25f + kDt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh asset per case keeps states and the parameter from piling up; base still points into
    // the asset from SetUp, so the layer is asked for anew.
    asset = std::make_shared<AnimControllerAsset>();
    asset->addBool("go");
    AnimLayer& l = asset->layer("Base");
    AnimTransition& t = l.state("A", 1.0f, c.loop).to("B").when("go", Mode::If).blend(0.0f);
    t.hasExitTime = c.hasExitTime;
    t.exitTime = c.exitTime;
    l.state("B", 1.0f, true);
    AnimController& a = make();
    float fired = secondsUntil(a, "B", 3.0f, [&](float now) {
      if (now >= c.conditionAt) a.setBool("go", true);
    });
    EXPECT_NEAR(fired, c.firesAt, kDt * 0.5f);
  }
}

TEST_F(AnimTest, TriggersFireAnyStateTransitionsOnceAndAreUsedUp) {
  asset->addTrigger("hit");
  base->state("Idle", 1.0f, true);
  base->state("Hurt", 0.5f).to("Idle").afterExitTime(1.0f).blend(0.0f);
  base->fromAnyState("Hurt").when("hit", Mode::If).blend(0.0f);
  AnimController& a = make();
  frames(2);
  a.setTrigger("hit");
  frames(1);
  EXPECT_TRUE(a.getCurrentState().is("Hurt"));
  EXPECT_FALSE(a.getBool("hit"));
  // Hurt lasts 0.5 s, or 32 frames, counted from the end of the frame that entered it: a
  // transition without a blend gives its new state no time in that frame.
  EXPECT_FLOAT_EQ(secondsUntil(a, "Idle", 2.0f), 0.5f);
  frames(10);
  EXPECT_TRUE(a.getCurrentState().is("Idle"));  // the trigger was used up
}

TEST_F(AnimTest, HooksEnterUpdateAndExitInOrderAcrossABlend) {
  asset->addBool("go");
  hookOn(*&base->state("A", 1.0f, true));
  base->states[0].to("B").when("go", Mode::If).blend(4 * kDt);
  hookOn(base->state("B", 1.0f, true));
  AnimController& a = make();
  frames(3);
  a.setBool("go", true);
  frames(1);
  EXPECT_TRUE(a.isInTransition());
  EXPECT_TRUE(a.getNextState().is("B"));
  // The four-frame blend begins counting on the frame after the one that starts it, so these six
  // split into four blending and two with B alone.
  frames(6);

  std::vector<std::string> want = {"A.enter", "A.update", "A.update", "A.update",
                                   // the frame the transition starts: B enters, both update
                                   "B.enter", "A.update", "B.update",
                                   // four more frames of blending; at the end of the last A leaves
                                   "A.update", "B.update", "A.update", "B.update",
                                   "A.update", "B.update", "A.update", "B.update", "A.exit",
                                   "B.update", "B.update"};
  EXPECT_EQ(journal, want);
  EXPECT_TRUE(a.getCurrentState().is("B"));
  EXPECT_FALSE(a.isInTransition());
}

TEST_F(AnimTest, ClipEventFiresOncePerLoopAtItsTimeWithItsArgument) {
  // The event time is a fraction of the clip: 0.25 of 0.5 s comes 0.125 s into each loop.
  base->state("Walk", 0.5f, true).event(0.25f, "Step", 3);
  base->state("Kick", 0.5f, false).event(0.0f, "Step", 7);
  AnimController& a = make();
  auto& ears = a.object().add<EventListener>();
  frames(128);  // two seconds: four loops
  ASSERT_EQ(ears.times.size(), 4u);
  for (std::size_t i = 0; i < ears.times.size(); ++i) {
    // normalizedTime keeps counting across loops, so the events come near 0.25, 1.25, 2.25 and
    // 3.25. One frame advances it by kDt / 0.5, so 2 * kDt allows one frame of lateness.
    EXPECT_NEAR(ears.times[i], 0.25f + static_cast<float>(i), 2 * kDt) << "loop " << i;
    EXPECT_EQ(ears.arguments[i], 3);
  }
  EXPECT_EQ(a.firingEvent(), nullptr);

  ears.times.clear();
  ears.arguments.clear();
  a.play("Kick");
  frames(128);  // an event at time 0 of a clip that does not loop: once
  EXPECT_EQ(ears.arguments, std::vector<int>{7});
}

TEST_F(AnimTest, PlayEntersAStateAtOnceAndAQuerySeesItTheSameFrame) {
  asset->addFloat("speed");
  hookOn(base->state("Idle", 1.0f, true));
  hookOn(base->state("Damage1", 0.5f));
  base->states[1].to("Idle").afterExitTime(1.0f).blend(0.0f);
  AnimController& a = make();
  frames(10);
  journal.clear();

  struct Hitter : Component {
    AnimController* a = nullptr;
    AnimStateInfo seen;
    bool hit = false;
    void onFrame() override {
      if (!hit) return;
      hit = false;
      a->play("Damage1");
      seen = a->getCurrentState();
      journal.push_back("seen " + seen.name);
    }
  };
  auto& h = scene->create("hitter").add<Hitter>();
  h.a = &a;
  // Lets the new component run once before the hit, so only the hit's own frame lands in the
  // journal.
  frames(1);
  h.hit = true;
  journal.clear();
  frames(1);
  EXPECT_TRUE(h.seen.is("Damage1"));
  EXPECT_FLOAT_EQ(h.seen.normalizedTime, 0.0f);
  // Exit and enter come inside play(), ahead of the query; the update waits for the animation
  // phase later in the same frame.
  std::vector<std::string> want = {"Idle.exit", "Damage1.enter", "seen Damage1", "Damage1.update"};
  EXPECT_EQ(journal, want);
  EXPECT_FLOAT_EQ(a.getCurrentState().normalizedTime, kDt / 0.5f);  // advanced in this frame's animation phase

  // Playing the state again starts it over.
  frames(8);
  journal.clear();
  // No frame runs here: play() itself leaves and re-enters the state, starting a quarter of the
  // way in.
  a.play("Damage1", 0, 0.25f);
  EXPECT_EQ(journal, (std::vector<std::string>{"Damage1.exit", "Damage1.enter"}));
  EXPECT_FLOAT_EQ(a.getCurrentState().normalizedTime, 0.25f);
}

TEST_F(AnimTest, DisabledControllerHoldsStillAndGoesOnWhenEnabled) {
  hookOn(base->state("Walk", 1.0f, true).event(0.5f, "Step"));
  AnimController& a = make();
  auto& ears = a.object().add<EventListener>();
  // 16 frames bring the 1 s clip to 0.25, short of the event at 0.5.
  frames(16);
  const float held = a.getCurrentState().normalizedTime;
  a.setEnabled(false);
  journal.clear();
  // 64 frames would be a whole loop and pass the event, so neither the time nor the journal may
  // move.
  frames(64);
  EXPECT_FLOAT_EQ(a.getCurrentState().normalizedTime, held);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(ears.times.empty());
  a.setEnabled(true);
  frames(16);
  EXPECT_FLOAT_EQ(a.getCurrentState().normalizedTime, held + 16 * kDt);
  // 0.25 plus 16 more frames is exactly 0.5: an event fires on the frame that reaches its time.
  EXPECT_EQ(ears.times.size(), 1u);
}

TEST_F(AnimTest, DeactivatedObjectComesBackInItsDefaultStateWithDefaultParameters) {
  asset->addBool("Driving").addFloat("speed", 0.5f);
  base->state("Idle", 1.0f, true).to("Seated").when("Driving", Mode::If).blend(0.0f);
  base->state("Seated", 1.0f, true);
  AnimController& a = make();
  a.setBool("Driving", true);
  a.setFloat("speed", 2.0f);
  frames(2);
  ASSERT_TRUE(a.getCurrentState().is("Seated"));
  // No frame runs between the two calls, so the reset has to be done by the switching itself.
  a.object().setActive(false);
  a.object().setActive(true);
  EXPECT_TRUE(a.getCurrentState().is("Idle"));
  EXPECT_FALSE(a.getBool("Driving"));
  EXPECT_FLOAT_EQ(a.getFloat("speed"), 0.5f);
}

TEST_F(AnimTest, LayersRunSideBySideAndSpeedScalesTime) {
  asset->addFloat("Velocity", 1.0f);
  base->state("Move", 1.0f, true).speedParameter = "Velocity";
  AnimLayer& upper = asset->layer("Upper");
  upper.state("Arms", 2.0f, true);
  AnimController& a = make();
  a.setFloat("Velocity", 2.0f);
  frames(16);
  // 16 frames are 0.25 s: doubled by the speed parameter that makes 0.5 of the 1 s clip, while the
  // 2 s clip on the other layer reaches 0.125.
  EXPECT_FLOAT_EQ(a.getCurrentState(0).normalizedTime, 16 * kDt * 2.0f);
  EXPECT_FLOAT_EQ(a.getCurrentState(1).normalizedTime, 16 * kDt / 2.0f);
  EXPECT_TRUE(a.getCurrentState(1).is("Arms"));
  EXPECT_FALSE(a.getCurrentState(2).valid());  // no such layer: nothing plays there
}

TEST_F(AnimTest, AParameterIdFoundOnceReachesTheSameParameterOnEveryControllerOfTheAsset) {
  asset->addFloat("Velocity", 1.0f).addInt("Gear").addBool("Driving").addTrigger("hit");
  base->state("Move", 1.0f, true).speedParameter = "Velocity";
  base->state("Hurt", 1.0f, true);
  base->fromAnyState("Hurt").when("hit", Mode::If).blend(0.0f);
  AnimController& first = make("first");
  AnimController& second = make("second");
  const int velocity = first.parameterId("Velocity"), gear = first.parameterId("Gear");
  const int driving = first.parameterId("Driving"), hit = first.parameterId("hit");
  // -1 stands for a name not found, so real ids have to start at 0.
  for (int id : {velocity, gear, driving, hit}) EXPECT_GE(id, 0);
  EXPECT_EQ(second.parameterId("Gear"), gear);

  second.setFloat(velocity, 2.0f);
  second.setInteger(gear, 3);
  second.setBool(driving, true);
  EXPECT_FLOAT_EQ(second.getFloat("Velocity"), 2.0f);
  EXPECT_EQ(second.getInteger("Gear"), 3);
  EXPECT_TRUE(second.getBool("Driving"));
  EXPECT_TRUE(second.getBool(driving));
  EXPECT_FLOAT_EQ(first.getFloat(velocity), 1.0f);  // the other controller keeps its own values
  frames(16);
  EXPECT_FLOAT_EQ(second.getCurrentState().normalizedTime, 16 * kDt * 2.0f);  // the speed parameter reads it
  second.setTrigger(hit);
  frames(1);
  EXPECT_TRUE(second.getCurrentState().is("Hurt"));
  EXPECT_FALSE(second.getBool(hit));  // used up by the transition

  testing::internal::CaptureStderr();
  EXPECT_EQ(first.parameterId("NoSuch"), -1);
  // Setting through -1, as a failed lookup returns, must be tolerated; 99 tries the other end of
  // the range.
  first.setFloat(-1, 5.0f);
  first.setFloat(gear, 5.0f);  // an int: told, and nothing changes
  first.setFloat(99, 5.0f);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("has no parameter \"NoSuch\""), std::string::npos) << told;
  EXPECT_NE(told.find("\"Gear\" is a int, used as a float"), std::string::npos) << told;
  EXPECT_EQ(first.getInteger(gear), 0);
}

TEST_F(AnimTest, ContentMistakesAreToldOnceAndChangeNothing) {
  asset->name = "Mistakes";
  asset->addBool("Hold");
  base->state("Idle", 1.0f, true).to("Nowhere").when("Missing", Mode::If);
  testing::internal::CaptureStderr();
  AnimController& a = make();
  a.setFloat("Velocity", 1.0f);
  a.setFloat("Velocity", 2.0f);
  a.setFloat("Hold", 1.0f);
  a.play("Jump");
  frames(4);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("goes to missing state \"Nowhere\""), std::string::npos) << told;
  EXPECT_NE(told.find("tests missing parameter \"Missing\""), std::string::npos) << told;
  EXPECT_NE(told.find("has no parameter \"Velocity\""), std::string::npos) << told;
  // Equal first and last positions mean the name occurs once, although setFloat was called twice;
  // the check above rules out both being npos.
  EXPECT_EQ(told.find("Velocity"), told.rfind("Velocity")) << "told twice: " << told;
  EXPECT_NE(told.find("\"Hold\" is a bool, used as a float"), std::string::npos) << told;
  EXPECT_NE(told.find("no state \"Jump\""), std::string::npos) << told;
  EXPECT_TRUE(a.getCurrentState().is("Idle"));
  EXPECT_FALSE(a.getBool("Hold"));
}

TEST_F(AnimTest, AHookThatMeetsAMissingReferenceEndsOnlyThatCall) {
  struct Broken : StateHook {
    Ref<SceneObject> target;
    int calls = 0;
    void onStateUpdate(SceneObject&, AnimController&, const AnimStateInfo&) override {
      ++calls;
      target->setActive(false);
    }
  };
  base->state("Idle", 1.0f, true).hook<Broken>();
  hookOn(base->states[0]);
  AnimController& a = make();
  frames(3);
  // One ended call per frame: the hook is called again next frame rather than being dropped after
  // its first failure.
  EXPECT_EQ(scene->endedInvocations(), 3);
  EXPECT_EQ(journal.size(), 4u);  // the second hook still ran: enter and three updates
  EXPECT_FLOAT_EQ(a.getCurrentState().normalizedTime, 3 * kDt);
}

}  // namespace
