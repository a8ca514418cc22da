#include <algorithm>

#include "core/physics/CharacterMover.h"
#include "physics_fixture.h"

namespace {

// A walker at the origin and the three ways of asking the world what lies ahead of it.
struct QueryTest : PhysicsTest {
  CharacterMover* mover = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    SceneObject& o = object("walker", {0, 0, 0});
    mover = &o.add<CharacterMover>();
    mover->radius = 0.4f;
    mover->height = 1.8f;
    mover->center = {0, 0.9f, 0};
    steps(1);
  }
  bool rayHits(const CollisionShape& s) {
    RayHit hit;
    return Physics::raycast({0, 1, 0}, {1, 0, 0}, hit, 10) && hit.shape.get() == &s;
  }
  bool sphereTouches(const CollisionShape& s, const Vec3& at) {
    auto found = Physics::overlapSphere(at, 0.6f);
    return std::find(found.begin(), found.end(), &s) != found.end();
  }
  // Tries a 4 m walk along +x from the origin; true when something stopped it.
  bool walkIsBlocked() {
    mover->object().setPosition({0, 0, 0});
    const CollisionFlags flags = mover->move({4, 0, 0});
    return (flags & CollidedSides) != 0 && mover->object().position().x < 3.9f;
  }
};

TEST_F(QueryTest, AColliderMadeMovedOrSwitchedThisFrameIsSeenByEveryQueryAtOnce) {
  CollisionShape& wall = box("wall", {3, 1, 0}, {1, 3, 3});  // no step in between
  EXPECT_TRUE(rayHits(wall));
  EXPECT_TRUE(sphereTouches(wall, {3, 1, 0}));
  EXPECT_TRUE(walkIsBlocked());

  wall.object().setPosition({3, 1, 20});  // out of the way, still without a step
  EXPECT_FALSE(rayHits(wall));
  EXPECT_TRUE(sphereTouches(wall, {3, 1, 20}));
  EXPECT_FALSE(walkIsBlocked());

  wall.object().setPosition({3, 1, 0});
  wall.setEnabled(false);
  EXPECT_FALSE(rayHits(wall));
  EXPECT_FALSE(sphereTouches(wall, {3, 1, 0}));
  EXPECT_FALSE(walkIsBlocked());

  wall.setEnabled(true);
  wall.setBox({1, 3, 30});  // the setters tell the world as well
  EXPECT_TRUE(sphereTouches(wall, {3, 1, 12}));
}

TEST_F(PhysicsTest, StillCollidersMoveWithAParentAndJoinABodyAddedAboveThem) {
  floor();
  SceneObject& cart = object("cart", {0, 3, 0});
  CollisionShape& deck = box("deck", {0, 3, 0}, {2, 0.2f, 2}, &cart);
  steps(1);
  EXPECT_EQ(physics->counts().statics, 2);
  cart.setPosition({10, 3, 0});  // only the parent moves
  RayHit hit;
  ASSERT_TRUE(Physics::raycast({10, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.shape.get(), &deck);

  RigidBody& rb = body(cart, 5);  // the deck becomes the cart's
  seconds(2);
  EXPECT_EQ(physics->counts().statics, 1);
  EXPECT_NEAR(cart.position().y, 0.1f, 0.03f);  // fell onto the floor on its deck

  scene->destroy(rb);  // and stands still again where the cart came to rest
  steps(2);
  EXPECT_EQ(physics->counts().statics, 2);
  EXPECT_EQ(physics->counts().bodies, 0);
  ASSERT_TRUE(Physics::raycast({10, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.shape.get(), &deck);
  EXPECT_FALSE(hit.body);
}

TEST_F(PhysicsTest, IgnorePairsGoWithTheirScene) {
  CollisionShape& a = box("a", {0, 0, 0}, {1, 1, 1});
  CollisionShape& b = box("b", {0, 0, 0}, {1, 1, 1});
  Physics::ignoreCollision(a, b);
  steps(1);
  ASSERT_TRUE(Physics::anyIgnores());
  runtime.setScene(std::make_unique<Scene>("next"));  // as a reload of the city does
  EXPECT_FALSE(Physics::anyIgnores());
}

}  // namespace
