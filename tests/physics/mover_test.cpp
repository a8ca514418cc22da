/*
 * Walks a capsule-shaped character through small obstacle courses and checks where it stops,
 * climbs or slides. The fixture puts a walker just above a floor, and walk alternates one move
 * with one physics step, so bodies and triggers get their turn between moves. A move updates the
 * grounded flag, velocity and collision flags, which the tests read right afterwards. Teleports
 * with setPosition go around this blocking and serve to start a new case.
 */
#include "core/physics/CharacterMover.h"
#include "physics_fixture.h"

namespace {

struct MoverTest : PhysicsTest {
  CharacterMover* mover = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    floor();
    SceneObject& o = object("walker", {0, 0.1f, 0});
    mover = &o.add<CharacterMover>();
    mover->radius = 0.4f;
    mover->height = 1.8f;
    // Half the height, so the capsule's bottom is at the object's origin and position().y reads as
    // the height of the feet.
    mover->center = {0, 0.9f, 0};
  }
  SceneObject& walker() { return mover->object(); }
  // A walk of n frames at the given horizontal step, falling as the player does.
  void walk(const Vec3& perFrame, int n) {
    for (int i = 0; i < n; ++i) {
      mover->move(perFrame + Vec3{0, -0.04f, 0});
      steps(1);
    }
  }
};

TEST_F(MoverTest, StandsOnTheFloorGroundedAndIsNotGroundedInMidAir) {
  // Five frames of 0.04 m down make 0.2 m, enough to close the 0.1 m gap; the mover then stops a
  // skin width above the floor.
  walk({}, 5);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(walker().position().y, mover->skinWidth, 0.02f);
  walker().setPosition({0, 5, 0});
  mover->move({0, -0.04f, 0});
  EXPECT_FALSE(mover->isGrounded());
  EXPECT_NEAR(mover->velocity().y, -0.04f / Time::deltaTime(), 1e-2f);
}

TEST_F(MoverTest, ClimbsAStepButNotAWall) {
  box("step", {3, 0.15f, 0}, {2, 0.3f, 4});   // top at 0.3
  box("wall", {0, 1, 4}, {4, 2, 1});          // 2 m high, in front along +z
  walk({0.05f, 0, 0}, 60);                     // 3 m toward and onto the step
  EXPECT_GT(walker().position().x, 2.5f);
  EXPECT_NEAR(walker().position().y, 0.3f + mover->skinWidth, 0.03f);
  EXPECT_TRUE(mover->isGrounded());
  walker().setPosition({0, 0.1f, 0});
  // 80 frames would cover 4 m, but the wall's face is at z = 4 - 0.5 = 3.5, so the centre must
  // stop a radius short of it.
  walk({0, 0, 0.05f}, 80);
  EXPECT_LT(walker().position().z, 3.5f - mover->radius + 0.01f);
  EXPECT_LT(walker().position().y, 0.2f);
}

TEST_F(MoverTest, OwnLimbsAndVolumesDoNotGetInTheWay) {
  struct Log : Component {
    int enters = 0;
    void onTriggerEnter(CollisionShape&) override { ++enters; }
  };
  // At 0.3 m from the axis the hand lies inside the 0.4 m capsule, so it would block the walk if
  // the mover did not skip its own children.
  SceneObject& hand = object("hand", {0.3f, 1.0f, 0}, &walker());
  body(hand).isKinematic = true;
  hand.add<CollisionShape>().setSphere(0.2f);
  SceneObject& fist = object("fist", {-0.3f, 1.0f, 0}, &walker());
  fist.add<CollisionShape>().setSphere(0.1f).isTrigger = true;
  auto& log = fist.add<Log>();
  walk({0.05f, 0, 0}, 20);
  EXPECT_NEAR(walker().position().x, 1.0f, 1e-3f);
  EXPECT_EQ(log.enters, 0);
}

TEST_F(MoverTest, SlidesAlongAWallMetAtAnAngle) {
  box("wall", {2, 1, 0}, {1, 2, 20});  // face at x = 1.5
  // Each axis gets 0.05 * 0.707 = 0.035 m a frame, about 3.5 m over 100 frames.
  walk(Vec3{1, 0, 1}.normalized() * 0.05f, 100);
  const Vec3 p = walker().position();
  EXPECT_LT(p.x, 1.5f - mover->radius + 0.01f);
  EXPECT_GT(p.x, 1.5f - mover->radius - mover->skinWidth - 0.05f);
  EXPECT_GT(p.z, 3.0f);  // of 3.5 m of input along z, most survives the slide
  EXPECT_TRUE(mover->collisionFlags() & CollidedSides);
}

TEST_F(MoverTest, RefusesSlopesSteeperThanItsLimit) {
  SceneObject& ramp = box("ramp", {3, 0, 0}, {4, 0.2f, 4}).object();
  ramp.setEulerAngles({0, 0, 60});  // rises steeply toward +x
  walk({0.05f, 0, 0}, 80);
  EXPECT_LT(walker().position().y, 0.5f);
}

TEST_F(MoverTest, BodiesPassThroughItOnlyWithItsSwitchOff) {
  Physics::setGravity({});
  for (bool detect : {true, false}) {
    mover->detectCollisions = detect;
    walker().setPosition({0, 0.1f, 0});
    // Unhindered, the ball covers 6 * 1.5 = 9 m and ends near x = 6. A new one is made for each
    // pass and destroyed at the end, so the first cannot disturb the second.
    RigidBody& ball = body(object("ball", {-3, 1, 0}).add<CollisionShape>().setSphere(0.2f).object());
    ball.velocity = {6, 0, 0};
    for (int i = 0; i < 75; ++i) {
      mover->move({});  // standing still
      steps(1);
    }
    if (detect) EXPECT_LT(ball.object().position().x, 0.0f);
    else EXPECT_GT(ball.object().position().x, 3.0f);
    // Its own moves stay blocked by the world either way.
    walk({0, -0.5f, 0}, 3);
    EXPECT_GT(walker().position().y, 0.0f);
    scene->destroy(ball.object());
  }
}

TEST_F(MoverTest, RadiusFollowsTheWorldScale) {
  walker().setLocalScale({0.1f, 0.1f, 0.1f});
  // With a scale of 0.1, these local sizes give the same 0.4 by 1.8 m capsule as in the fixture.
  // The skin width is expected unscaled.
  mover->radius = 4.0f;  // 0.4 m in the world
  mover->height = 18.0f;
  mover->center = {0, 9.0f, 0};
  box("wall", {2, 1, 0}, {1, 2, 4});
  walk({0.05f, 0, 0}, 60);
  EXPECT_NEAR(mover->worldRadius(), 0.4f, 1e-5f);
  EXPECT_NEAR(walker().position().x, 1.5f - 0.4f - mover->skinWidth, 0.06f);
}

}  // namespace
