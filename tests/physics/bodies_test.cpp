/*
 * Runs small worlds through fixed steps of 0.02 s and checks where rigid bodies end up. A test
 * places shapes and bodies with the fixture's helpers, advances with steps or seconds, then reads
 * positions, velocities, collision logs or the service's counts. Gravity is shared state, so a
 * test that clears it relies on the fixture's SetUp to put it back for the next one. The last test
 * builds its own runtimes instead, to compare two runs number for number.
 */
#include <vector>

#include "core/physics/Collision.h"
#include "physics_fixture.h"

namespace {

struct CollisionLog : Component {
  std::vector<Collision> hits;
  // Keeps one entry per callback, so the size of the vector is the number of collisions reported.
  void onCollision(const Collision& c) override { hits.push_back(c); }
};

TEST_F(PhysicsTest, DroppedBoxComesToRestOnTheGroundAndReportsOneCollision) {
  CollisionShape& ground = floor();
  auto& groundLog = ground.object().add<CollisionLog>();
  RigidBody& rb = dynamicBox("crate", {0, 3, 0});
  auto& crateLog = rb.object().add<CollisionLog>();
  seconds(4);
  // The box is 1 m high and the floor's top is at 0, so its centre rests at 0.5.
  EXPECT_NEAR(rb.object().position().y, 0.5f, 0.02f);
  EXPECT_LT(rb.velocity.magnitude(), 0.05f);
  EXPECT_LT(Quat::angle(rb.object().rotation(), Quat::identity()), 1.0f);
  // ASSERT ends the test if a log is empty, since the lines below index hits[0]. A size of exactly
  // 1 also shows that lasting contact is not reported again.
  ASSERT_EQ(crateLog.hits.size(), 1u);
  ASSERT_EQ(groundLog.hits.size(), 1u);
  EXPECT_EQ(crateLog.hits[0].other, &ground.object());
  EXPECT_EQ(crateLog.hits[0].otherShape, &ground);
  EXPECT_EQ(groundLog.hits[0].other, &rb.object());
  EXPECT_GT(crateLog.hits[0].impulse.y, 0.0f);  // the ground pushed the crate up
  EXPECT_GT(crateLog.hits[0].normal.y, 0.9f);
  // The same contact is told from the receiver's side: the impulse points up for the crate and
  // down for the ground.
  EXPECT_LT(groundLog.hits[0].impulse.y, 0.0f);
}

TEST_F(PhysicsTest, KinematicBodyMovedByHandPushesADynamicOne) {
  floor();
  RigidBody& pusher = dynamicBox("pusher", {-3, 0.5f, 0});
  pusher.isKinematic = true;
  RigidBody& crate = dynamicBox("crate", {0, 0.5f, 0});
  steps(5);
  // 100 moves of 0.05 m take the pusher from -3 to 2. Its front face then stands at 2.5, so the
  // crate's centre must lie beyond that.
  for (int i = 0; i < 100; ++i) {
    pusher.object().setPosition(pusher.object().position() + Vec3{0.05f, 0, 0});  // 2.5 m/s
    steps(1);
  }
  EXPECT_NEAR(pusher.object().position().x, 2.0f, 1e-3f);  // a kinematic body goes where it is put
  EXPECT_GT(crate.object().position().x, 2.5f);
  EXPECT_NEAR(crate.object().position().z, 0.0f, 0.3f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStepAsTheirNamesSay) {
  Physics::setGravity({});
  // Force and Acceleration act over the 0.02 s step, the other two at once; Force and Impulse are
  // divided by the mass. So 10 gives 10 / 2 * 0.02 = 0.1, 10 / 2 = 5, 10 * 0.02 = 0.2 and plain
  // 10.
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one step of a 2 kg body pushed by 10
  } cases[] = {{ForceMode::Force, 0.1f}, {ForceMode::Impulse, 5.0f}, {ForceMode::Acceleration, 0.2f},
               {ForceMode::VelocityChange, 10.0f}};
  std::vector<RigidBody*> bodies;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The 10 m spacing keeps the bodies from touching one another.
    RigidBody& rb = dynamicBox("b" + std::to_string(i), {i * 10.0f, 0, 0}, {1, 1, 1}, 2.0f);
    rb.object().setEulerAngles({0, 90, 0});  // body +Z is world +X
    rb.addRelativeForce({0, 0, 10}, cases[i].mode);
    bodies.push_back(&rb);
  }
  steps(1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NEAR(bodies[i]->velocity.x, cases[i].expected, 1e-3f) << "case " << i;
    EXPECT_NEAR(bodies[i]->velocity.z, 0.0f, 1e-3f);
  }
}

TEST_F(PhysicsTest, TorqueAtAnOffsetTurnsTheBody) {
  Physics::setGravity({});
  RigidBody& rb = dynamicBox("b", {0, 0, 0}, {1, 1, 1}, 1.0f);
  // The torque is offset cross force, (1,0,0) x (0,0,1) = (0,-1,0), hence the negative yaw rate
  // below. The linear part is still 1 / 1 kg = 1 m/s, as if pushed at the centre.
  rb.addForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);  // push forward at the right side
  steps(1);
  EXPECT_NEAR(rb.velocity.z, 1.0f, 1e-3f);
  EXPECT_LT(rb.angularVelocity.y, -0.1f);  // pushed on its right, it yaws left
}

TEST_F(PhysicsTest, GravityAndKinematicSwitchesTakeEffectAtTheNextStep) {
  RigidBody& floating = dynamicBox("floating", {0, 5, 0});
  floating.useGravity = false;
  RigidBody& held = dynamicBox("held", {5, 5, 0});
  held.isKinematic = true;
  seconds(1);
  EXPECT_NEAR(floating.object().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(held.object().position().y, 5.0f, 1e-4f);
  floating.useGravity = true;
  held.isKinematic = false;
  // From rest, half a second of fall covers about 0.5 * 9.81 * 0.25 = 1.2 m, from 5 down to about
  // 3.8.
  seconds(0.5f);
  EXPECT_LT(floating.object().position().y, 4.0f);
  EXPECT_LT(held.object().position().y, 4.0f);
}

TEST_F(PhysicsTest, BodyPutSomewhereByHandStaysThereAndKeepsItsSpeed) {
  Physics::setGravity({});
  RigidBody& rb = dynamicBox("b", {0, 0, 0});
  rb.velocity = {1, 0, 0};
  steps(10);
  rb.object().setPosition({50, 0, 0});
  // One step at 1 m/s adds 0.02 m to the new place. The step must neither undo the move nor turn
  // the 50 m jump into speed.
  steps(1);
  EXPECT_NEAR(rb.object().position().x, 50.02f, 1e-3f);
  EXPECT_NEAR(rb.velocity.x, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, CollidersOfChildrenWithoutBodiesJoinTheBody) {
  floor();
  SceneObject& root = object("root", {0, 3, 0});
  RigidBody& rb = body(root, 5);
  // The helper sets a world position after parenting, so y = 2 becomes a local offset of -1. The
  // box rests with its centre at 0.5, which leaves the root at 1.5.
  box("foot", {0, 2, 0}, {1, 1, 1}, &root);  // one metre below the body's object
  seconds(3);
  EXPECT_NEAR(root.position().y, 1.5f, 0.03f);
  EXPECT_NEAR(rb.centerOfMass().y, -1.0f, 1e-3f);  // follows the only collider
  EXPECT_EQ(physics->counts().statics, 1);          // just the floor
}

TEST_F(PhysicsTest, DeactivatedDisabledAndDestroyedCollidersLeaveTheWorld) {
  CollisionShape& ground = floor();
  RigidBody& a = dynamicBox("a", {0, 0.5f, 0});
  RigidBody& b = dynamicBox("b", {3, 0.5f, 0});
  seconds(0.5f);
  EXPECT_EQ(physics->counts().bodies, 2);
  a.object().setActive(false);
  scene->destroy(b.object());
  steps(2);
  EXPECT_EQ(physics->counts().bodies, 0);
  RigidBody& c = dynamicBox("c", {0, 0.5f, 0});
  steps(5);
  // The crate already lies on the floor here, so its fall shows that a resting body loses its
  // support too.
  ground.setEnabled(false);
  seconds(0.5f);
  EXPECT_LT(c.object().position().y, -0.5f);  // the floor is gone
  ground.setEnabled(true);
  steps(1);
  EXPECT_EQ(physics->counts().statics, 1);
}

TEST_F(PhysicsTest, ShapesChangeSizeAtRunTimeAndMeshesHoldBodies) {
  auto quad = std::make_shared<TriangleMesh>();
  quad->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Both triangles are wound so that the cross product of their edges points to +y, the side the
  // ball lands on and the ray meets.
  quad->indices = {0, 2, 1, 0, 3, 2};
  object("ground", {0, 0, 0}).add<CollisionShape>().setMesh(quad);
  SceneObject& ballObj = object("ball", {0, 2, 0});
  CollisionShape& ball = ballObj.add<CollisionShape>().setSphere(0.5f);
  RigidBody& rb = body(ballObj);
  seconds(2);
  EXPECT_NEAR(rb.object().position().y, 0.5f, 0.03f);
  // The bigger ball starts half a metre deep in the mesh and has to be pushed up until its centre
  // is one new radius above it.
  ball.radius = 1.0f;
  seconds(2);
  EXPECT_NEAR(rb.object().position().y, 1.0f, 0.03f);
  RayHit hit;
  ASSERT_TRUE(Physics::raycast({5, 5, 5}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, SameSceneGivesTheSameWorldTwice) {
  auto run = [] {
    // The time state is static and outlives the local runtime, so both runs begin by resetting it.
    TimeControl::reset();
    Runtime rt;
    rt.setScene(std::make_unique<Scene>("pile"));
    rt.addService(std::make_unique<PhysicsService>());
    Scene& s = *rt.scene();
    s.create("floor").add<CollisionShape>().setBox({50, 1, 50}).object().setPosition({0, -0.5f, 0});
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 20; ++i) {
      SceneObject& o = s.create("box");
      o.setPosition({(i % 3) * 0.4f, 1.0f + i * 1.1f, (i % 2) * 0.3f});
      o.setEulerAngles({i * 7.0f, i * 13.0f, 0});
      o.add<CollisionShape>().setBox({1, 1, 1});
      bodies.push_back(&o.add<RigidBody>());
    }
    for (int i = 0; i < 150; ++i) rt.frame(0.02f);
    std::vector<float> state;
    for (RigidBody* b : bodies) {
      Vec3 p = b->object().position();
      Quat q = b->object().rotation();
      // Seven floats a body, 140 in all, are compared without tolerance, so even a small rounding
      // difference between the runs fails the test.
      state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
