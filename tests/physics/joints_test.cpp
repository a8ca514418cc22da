#include <cmath>
#include <vector>

#include "core/physics/CharacterMover.h"
#include "core/physics/ConeTwistJoint.h"
#include "core/physics/HingeJoint.h"
#include "core/physics/PhysicsWheel.h"
#include "physics_fixture.h"

namespace {

TEST_F(PhysicsTest, HingedPanelHangsFromAMovingBodyWithoutExploding) {
  RigidBody& carrier = dynamicBox("carrier", {0, 3, 0}, {2, 0.5f, 2}, 100);
  carrier.isKinematic = true;
  RigidBody& panel = dynamicBox("panel", {0, 2.25f, 1.05f}, {1.6f, 1.0f, 0.05f}, 10);
  auto& hinge = panel.object().add<HingeJoint>();
  hinge.connectedBody = &carrier;
  // In world space this is (0, 2.75, 1.05), or (0, -0.25, 1.05) from the carrier's centre, the
  // point the loop compares it with.
  hinge.anchor = {0, 0.5f, 0};  // the panel's top edge
  hinge.axis = {1, 0, 0};
  hinge.useLimits = true;
  hinge.minAngle = -80;
  hinge.maxAngle = 80;
  float fastest = 0, widest = 0;
  Vec3 last = carrier.object().position();
  for (int i = 0; i < 250; ++i) {
    const float t = i * 0.02f;
    carrier.object().setPosition({0, 3, 6.0f * std::sin(t * 2.0f)});  // swings back and forth at up to 12 m/s
    steps(1);
    ASSERT_TRUE(finite(panel.object().position()));
    fastest = std::fmax(fastest, panel.velocity.magnitude());
    // Peaks are kept because the last frame alone could catch the panel near its rest angle.
    widest = std::fmax(widest, Quat::angle(panel.object().rotation(), Quat::identity()));
    // The panel trails a kinematic carrier by at most the step it just made.
    const Vec3 now = carrier.object().position();
    const Vec3 anchorOnPanel = panel.object().transformPoint(hinge.anchor);
    EXPECT_LT(Vec3::distance(anchorOnPanel, now + Vec3{0, -0.25f, 1.05f}), Vec3::distance(now, last) + 0.1f) << i;
    last = now;
  }
  EXPECT_EQ(physics->counts().joints, 1);
  EXPECT_GT(widest, 20.0f);  // it swings
  EXPECT_LT(widest, 90.0f);  // within its limits, give or take their softness
  EXPECT_LT(fastest, 30.0f);
}

TEST_F(PhysicsTest, RagdollOfTenBodiesCollapsesAndComesToRest) {
  floor();
  struct Bone {
    const char* name;
    int parent;
    Vec3 at;          // world position of the bone's centre, standing
    float radius, length;
    int axis;         // capsule axis
    bool hinge;
  };
  // Parents stand before their children, because the loop below reads parts[parent] while it is
  // still filling that list.
  const Bone bones[10] = {
      {"pelvis", -1, {0, 1.0f, 0}, 0.15f, 0.5f, 0, false},  {"chest", 0, {0, 1.35f, 0}, 0.17f, 0.55f, 0, false},
      {"head", 1, {0, 1.75f, 0}, 0.12f, 0.24f, 1, false},   {"armL", 1, {-0.45f, 1.45f, 0}, 0.06f, 0.35f, 0, false},
      {"armR", 1, {0.45f, 1.45f, 0}, 0.06f, 0.35f, 0, false}, {"forearmL", 3, {-0.8f, 1.45f, 0}, 0.05f, 0.35f, 0, true},
      {"forearmR", 4, {0.8f, 1.45f, 0}, 0.05f, 0.35f, 0, true}, {"thighL", 0, {-0.12f, 0.7f, 0}, 0.08f, 0.45f, 1, false},
      {"thighR", 0, {0.12f, 0.7f, 0}, 0.08f, 0.45f, 1, false}, {"shinL", 7, {-0.12f, 0.28f, 0}, 0.06f, 0.45f, 1, true},
  };
  std::vector<RigidBody*> parts;
  for (const Bone& b : bones) {
    SceneObject& o = object(b.name, b.at);
    o.add<CollisionShape>().setCapsule(b.radius, b.length, b.axis);
    RigidBody& rb = body(o, 5);
    rb.angularDrag = 0.5f;
    parts.push_back(&rb);
    if (b.parent < 0) continue;
    // Joint halfway between the bone and its parent.
    const Vec3 anchor = (bones[b.parent].at - b.at) * 0.5f;
    if (b.hinge) {
      auto& j = o.add<HingeJoint>();
      j.connectedBody = parts[b.parent];
      j.anchor = anchor;
      j.axis = {0, 0, 1};
      j.useLimits = true;
      j.minAngle = -5;
      j.maxAngle = 120;
    } else {
      auto& j = o.add<ConeTwistJoint>();
      j.connectedBody = parts[b.parent];
      j.anchor = anchor;
      j.axis = anchor.normalized();
      j.swingLimit1 = j.swingLimit2 = 40;
      j.twistLimit = 15;
    }
  }
  parts[1]->addForce({0, 0, 30}, ForceMode::Impulse);  // a shove to topple it
  seconds(8);
  // Ten bones less the pelvis, which has no parent and so no joint.
  EXPECT_EQ(physics->counts().joints, 9);
  for (RigidBody* rb : parts) {
    ASSERT_TRUE(finite(rb->object().position()));
    EXPECT_LT(rb->velocity.magnitude(), 0.2f) << rb->object().name;
    EXPECT_GT(rb->object().position().y, -0.05f) << rb->object().name;
  }
  EXPECT_LT(parts[2]->object().position().y, 0.6f);  // the head is down
  // Still in one piece: each bone stays near its parent.
  for (int i = 1; i < 10; ++i) {
    const float rest = Vec3::distance(bones[i].at, bones[bones[i].parent].at);
    const float now = Vec3::distance(parts[i]->object().position(), parts[bones[i].parent]->object().position());
    // The tolerance also has to cover bending, which brings centres closer. Thigh and shin start
    // 0.42 m apart; a knee bent by 90 degrees leaves about 0.42 * 0.707 = 0.30.
    EXPECT_NEAR(now, rest, 0.15f) << bones[i].name;
  }
}


// A pooled copy (a car with wheels, a hinged door and a mover beside it) costs nothing
// per step while put away, and comes back simulated when handed out.
TEST_F(PhysicsTest, APooledBodyIsNeverVisitedByAStepAndComesBackWhenHandedOut) {
  floor();
  SceneObject& pool = object("pool", {});
  std::vector<SceneObject*> copies;
  for (int i = 0; i < 50; ++i) {
    SceneObject& car = object("copy", {3.0f * static_cast<float>(i), 2, 0}, &pool);
    car.add<CollisionShape>().setBox({1, 0.5f, 2});
    body(car, 100);
    car.add<PhysicsWheel>();
    SceneObject& door = object("door", car.position() + Vec3{0.6f, 0, 0}, &car);
    door.add<CollisionShape>().setBox({0.1f, 0.5f, 1});
    body(door, 10);
    door.add<HingeJoint>().connectedBody = car.get<RigidBody>();
    object("driver", car.position() + Vec3{0, 0, 3}, &car).add<CharacterMover>();
    car.setActive(false);
    copies.push_back(&car);
  }
  RigidBody& live = dynamicBox("live", {0, 5, 20});
  steps(5);
  auto v = physics->lastStepVisits();
  EXPECT_EQ(v.bodies, 1);
  EXPECT_EQ(v.wheels, 0);
  EXPECT_EQ(v.joints, 0);
  EXPECT_EQ(v.movers, 0);
  EXPECT_LT(live.object().position().y, 5.0f);

  SceneObject& out = *copies[7];
  const float startY = out.position().y;
  out.setActive(true);
  steps(10);
  v = physics->lastStepVisits();
  EXPECT_EQ(v.bodies, 3);
  EXPECT_EQ(v.wheels, 1);
  EXPECT_EQ(v.joints, 1);
  EXPECT_EQ(v.movers, 1);
  EXPECT_LT(out.position().y, startY);  // falls: it is simulated again
  EXPECT_EQ(physics->counts().joints, 1);

  out.setActive(false);
  steps(1);
  v = physics->lastStepVisits();
  EXPECT_EQ(v.bodies, 1);
  EXPECT_EQ(v.joints + v.wheels + v.movers, 0);
  EXPECT_EQ(physics->counts().joints, 0);
  EXPECT_EQ(physics->counts().bodies, 1);
}

}  // namespace
