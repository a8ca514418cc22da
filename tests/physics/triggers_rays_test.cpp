/*
 * Drives a small physics scene and checks which collider pairs report trigger events, what rays
 * and sphere queries find, and how ignored pairs behave. The trigger tests share a fixed 2 m cube
 * at the origin and a log component that turns callbacks into a short event list. Each places
 * colliders, advances the simulation by steps or seconds, then reads the log. The query and ignore
 * tests build their own scenes and look at hits or resting heights instead.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/physics/CharacterMover.h"
#include "core/physics/Collision.h"
#include "physics_fixture.h"

namespace {

// The two lists don't run in parallel: `events` drops a repeat of the last entry, while `others`
// gains one pointer for each callback. An index into one says nothing about the other.
struct TriggerLog : Component {
  std::vector<std::string> events;
  std::vector<CollisionShape*> others;
  void onTriggerEnter(CollisionShape& o) override { note("enter", o); }
  void onTriggerStay(CollisionShape& o) override { note("stay", o); }
  void onTriggerExit(CollisionShape& o) override { note("exit", o); }
  void note(const char* what, CollisionShape& o) {
    // Repeated enters or exits fold too, so a single "enter" here doesn't prove that only one
    // collider entered.
    if (events.empty() || events.back() != what) events.push_back(what);  // runs of stays fold into one
    others.push_back(&o);
    if (std::string(what) == "stay") ++stays;
  }
  int stays = 0;
};

// Gravity is off so that bodies move only as a test tells them to. The volume has no rigid body of
// its own, and its faces lie 1 m from the origin.
struct TriggerTest : PhysicsTest {
  CollisionShape* volume = nullptr;
  TriggerLog* log = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    Physics::setGravity({});
    volume = &box("volume", {0, 0, 0}, {2, 2, 2});
    volume->isTrigger = true;
    log = &volume->object().add<TriggerLog>();
  }
};

TEST_F(TriggerTest, BodyPassingThroughEntersOnceStaysEachStepAndExitsOnce) {
  RigidBody& ball = body(object("ball", {-3, 0, 0}).add<CollisionShape>().setSphere(0.25f).object());
  auto& ballLog = ball.object().add<TriggerLog>();
  ball.velocity = {5, 0, 0};
  // The ball ends near x = -3 + 5 * 1.5 = 4.5, well past the 1.25 where it leaves. The 2.5 m
  // inside take about 25 steps, one of them the enter, which leaves 24 stays.
  seconds(1.5f);
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter", "stay", "exit"}));
  EXPECT_EQ(ballLog.events, log->events);  // both sides hear of it
  // Inside while its centre runs from -1.25 to 1.25 at 0.1 m per step.
  EXPECT_NEAR(log->stays, 24, 2);
  EXPECT_EQ(log->others.front(), ball.object().get<CollisionShape>());
  EXPECT_EQ(ballLog.others.front(), volume);
}

TEST_F(TriggerTest, MoverWalkingThroughIsReportedLikeABody) {
  SceneObject& walker = object("walker", {-3, -1, 0});
  auto& mover = walker.add<CharacterMover>();
  mover.radius = 0.3f;
  mover.height = 1.8f;
  mover.center = {0, 0.9f, 0};
  auto& walkerLog = walker.add<TriggerLog>();
  // Stepping after each move lets the trigger see the walker along the way. Sixty moves of 0.1 m
  // take it from x = -3 to 3, and with its 0.3 m radius it overlaps between -1.3 and 1.3.
  for (int i = 0; i < 60; ++i) {
    mover.move({0.1f, 0, 0});
    steps(1);
  }
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter", "stay", "exit"}));
  EXPECT_EQ(walkerLog.events, log->events);
  EXPECT_EQ(log->others.front(), &mover);
}

// A trigger is touched exactly while the shapes overlap, round ends and margins included,
// and a body with several colliders names the one inside.
TEST_F(TriggerTest, TouchedExactlyWhileTheShapesOverlap) {
  // Cases come in pairs 0.05 m either side of the face: a sphere at 1.2 reaches 1.2 - 0.25 = 0.95,
  // one at 1.3 stops at 1.05.
  struct Case {
    const char* name;
    ShapeKind kind;
    float x;  // of the body's centre; the volume's face is at x = 1
    bool inside;
  };
  const Case cases[] = {
      {"sphere 0.25 reaching 0.95", ShapeKind::Sphere, 1.2f, true},
      {"sphere 0.25 stopping at 1.05", ShapeKind::Sphere, 1.3f, false},
      {"upright capsule 0.3 reaching 0.95", ShapeKind::Capsule, 1.25f, true},
      {"upright capsule 0.3 stopping at 1.05", ShapeKind::Capsule, 1.35f, false},
      {"box 0.5 reaching 0.95", ShapeKind::Box, 1.2f, true},
      {"box 0.5 stopping at 1.05", ShapeKind::Box, 1.3f, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    log->events.clear();
    SceneObject& o = object("visitor", {k.x, 0, 0});
    auto& c = o.add<CollisionShape>();
    if (k.kind == ShapeKind::Sphere) c.setSphere(0.25f);
    else if (k.kind == ShapeKind::Capsule) c.setCapsule(0.3f, 1.6f);
    else c.setBox({0.5f, 0.5f, 0.5f});
    // The visitor needs a body, since two colliders without one report nothing; kinematic keeps it
    // where it was put.
    body(o).isKinematic = true;
    steps(2);
    EXPECT_EQ(!log->events.empty() && log->events.front() == "enter", k.inside);
    scene->destroy(o);
    // Gives an exit from the destroyed visitor time to arrive before the next case clears the log,
    // where it would otherwise come first.
    steps(1);
  }
  // Two colliders on one body, only the far one reaching in.
  SceneObject& car = object("car", {-2.2f, 0, 0});
  car.add<CollisionShape>().setBox({0.5f, 0.5f, 0.5f});
  SceneObject& nose = object("nose", {-1.2f, 0, 0}, &car);
  CollisionShape& noseShape = nose.add<CollisionShape>().setBox({0.5f, 0.5f, 0.5f});
  body(car).isKinematic = true;
  log->others.clear();
  steps(2);
  ASSERT_FALSE(log->others.empty());
  EXPECT_EQ(log->others.front(), &noseShape);
  // Bodies of two and of six parts wholly inside: each part is named, none twice a step.
  for (int parts : {2, 6}) {
    SCOPED_TRACE(testing::Message() << parts << " parts");
    SceneObject& many = object("many", {0, 0, 0});
    std::vector<CollisionShape*> shapes;
    for (int i = 0; i < parts; ++i) {
      // Six parts have centres from -0.75 to 0.75 and half sizes of 0.1, so the row ends at 0.85,
      // inside the 1 m faces.
      SceneObject& part = object("part", {-0.75f + 0.3f * static_cast<float>(i), 0, 0}, &many);
      shapes.push_back(&part.add<CollisionShape>().setBox({0.2f, 0.2f, 0.2f}));
    }
    body(many).isKinematic = true;
    // The nose still overlaps the volume and would add itself to the list compared below.
    car.setActive(false);
    steps(2);
    // Enters and the car's exit are over by now, so the next step should log one stay for each
    // part.
    log->others.clear();
    steps(1);
    std::vector<CollisionShape*> seen = log->others;
    // Report order doesn't matter, but a part named twice would still make the lists differ.
    std::sort(seen.begin(), seen.end());
    std::sort(shapes.begin(), shapes.end());
    EXPECT_EQ(seen, shapes);
    scene->destroy(many);
    steps(1);
  }
}

TEST_F(TriggerTest, TwoStillCollidersNeverReport) {
  box("post", {0.5f, 0, 0}, {1, 1, 1});
  auto& other = box("other volume", {-0.5f, 0, 0}, {1, 1, 1});
  other.isTrigger = true;
  seconds(0.5f);
  EXPECT_TRUE(log->events.empty());
}

TEST_F(TriggerTest, TriggerFlagAndEnabledFlagChangeAtRunTime) {
  Physics::setGravity({0, -9.81f, 0});
  volume->object().setPosition({0, -1, 0});
  volume->setTrigger(false);  // a floor for now
  RigidBody& crate = dynamicBox("crate", {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f});
  seconds(1);
  EXPECT_NEAR(crate.object().position().y, 0.25f, 0.02f);
  EXPECT_TRUE(log->events.empty());
  volume->setTrigger(true);  // the crate drops into it
  // A free fall of 0.2 s covers about 0.2 m, so the crate sinks from 0.25 to roughly 0.05 and is
  // still inside.
  seconds(0.2f);
  EXPECT_LT(crate.object().position().y, 0.1f);
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter", "stay"}));
  volume->setEnabled(false);
  steps(2);
  EXPECT_EQ(log->events.back(), "stay");  // a disabled volume hears nothing
  EXPECT_EQ(physics->counts().triggers, 0);
}

// No step runs in this test, so queries have to see colliders, layers and flags as soon as they
// are set.
TEST_F(PhysicsTest, RayFindsTheNearestColliderThroughItsFilters) {
  std::vector<CollisionShape*> walls;
  for (int i = 0; i < 3; ++i) walls.push_back(&box("wall" + std::to_string(i), {5.0f + 5 * i, 0, 0}, {1, 4, 4}));
  walls[1]->layer = 3;
  auto& ghost = box("ghost", {2, 0, 0}, {1, 4, 4});
  ghost.isTrigger = true;
  RigidBody& mover = dynamicBox("crate", {-5, 0, 0});
  mover.isKinematic = true;

  RayHit hit;
  // The direction has length 2, yet the distance below is 4.5: it is measured in metres, not in
  // multiples of the direction. The trigger at x = 2 is passed over by default.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(hit.object.get(), &walls[0]->object());
  EXPECT_EQ(hit.shape.get(), walls[0]);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  EXPECT_FALSE(hit.body);

  struct Case {
    QueryFilter filter;
    float maxDistance;
    const SceneObject* expected;
  } cases[] = {
      {{QueryFilter::AllLayers, true, nullptr}, Physics::Infinity, &ghost.object()},
      {{QueryFilter::AllLayers, false, &walls[0]->object()}, Physics::Infinity, &walls[1]->object()},
      {{1u, false, &walls[0]->object()}, Physics::Infinity, &walls[2]->object()},  // layer 0 only
      {{}, 4.0f, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh hit for each case, so a miss can't show the object found by the one before.
    RayHit h;
    const bool any = Physics::raycast({0, 0, 0}, {1, 0, 0}, h, c.maxDistance, c.filter);
    EXPECT_EQ(any, c.expected != nullptr);
    EXPECT_EQ(h.object.get(), c.expected);
  }
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {-1, 0, 0}, hit));
  EXPECT_EQ(hit.body.get(), &mover);

  std::vector<CollisionShape*> near = Physics::overlapSphere({5, 0, 0}, 1.0f);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0], walls[0]);
}

TEST_F(PhysicsTest, IgnoredPairNeverTouchesWhileOthersStillDo) {
  CollisionShape& ground = floor();
  struct Log : Component {
    int hits = 0;
    void onCollision(const Collision&) override { ++hits; }
  };
  RigidBody& ghost = dynamicBox("ghost", {0, 1, 0});
  RigidBody& solid = dynamicBox("solid", {3, 1, 0});
  auto& ghostLog = ghost.object().add<Log>();
  Physics::ignoreCollision(*ghost.object().get<CollisionShape>(), ground);
  Physics::ignoreCollision(*ghost.object().get<CollisionShape>(), ground);  // again: no change
  // Arguments are swapped here on purpose: the pair has no order.
  EXPECT_TRUE(Physics::isIgnoring(ground, *ghost.object().get<CollisionShape>()));
  seconds(1);
  EXPECT_LT(ghost.object().position().y, -2.0f);
  EXPECT_EQ(ghostLog.hits, 0);
  EXPECT_NEAR(solid.object().position().y, 0.5f, 0.02f);

  // The pair can meet again once the ignore is lifted.
  ghost.object().setPosition({0, 1, 0});
  ghost.velocity = {};
  // One call lifts the ignore although it was set twice, so repeats are not counted.
  Physics::ignoreCollision(*ghost.object().get<CollisionShape>(), ground, false);
  seconds(1);
  EXPECT_NEAR(ghost.object().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, IgnoreWorksForOneColliderOfABodyWithSeveral) {
  floor();
  SceneObject& root = object("cart", {0, 2, 0});
  // The body is made before its colliders, so it has to take in children added later.
  body(root, 2);
  auto& left = box("left", {-1, 2, 0}, {0.5f, 0.5f, 0.5f}, &root);
  box("right", {1, 2, 0}, {0.5f, 0.5f, 0.5f}, &root);
  auto& rock = box("rock", {-1, 1, 0}, {0.5f, 0.5f, 0.5f});  // under the left part only
  Physics::ignoreCollision(left, rock);
  seconds(2);
  // Had the rock caught it, the left part would rest near y = 1.5; on the floor its centre is at
  // about 0.25.
  EXPECT_LT(left.object().position().y, 0.5f);  // the left side came down past the rock
}

}  // namespace
