// Walking: waypoints, dodging, the hand-over to the agent, rain, speed, culling, reuse.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/anim/AnimController.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/RigidBody.h"
#include "pedestrians/IA_low.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"
#include "pedestrian_fixture.h"

namespace {

using Walking = PedestrianFixture;

// A chain P0 - P1 - P2 along +Z with P2 its open end, and a crossing X off P1.
struct Chain {
  // The scene owns the points; the chain only refers to them.
  SceneObject *p0, *p1, *p2, *x;
};

Chain chain(PedestrianFixture& f, const Vec3& origin) {
  // The points lie 6 m apart, well over the 1.5 m arrival radius, so a walker at one point has not
  // also arrived at its neighbour.
  Chain c{&f.point("P0", origin), &f.point("P1", origin + Vec3{0, 0, 6}), &f.point("P2", origin + Vec3{0, 0, 12}),
          &f.point("X", origin + Vec3{6, 0, 6})};
  // An end point names its one neighbour in both ways, so either direction leads back into the
  // chain.
  PedestrianFixture::way(*c.p0).way1 = c.p1;
  PedestrianFixture::way(*c.p0).way2 = c.p1;
  // way1 leads up the chain and way2 down it. way3, the crossing, stays empty until a test links
  // X.
  PedestrianFixture::way(*c.p1).way1 = c.p2;
  PedestrianFixture::way(*c.p1).way2 = c.p0;
  PedestrianFixture::way(*c.p2).way1 = c.p1;
  PedestrianFixture::way(*c.p2).way2 = c.p1;
  return c;
}

// Arriving at a waypoint (within 1.5 m) picks the next one.
TEST_F(Walking, ArrivingPicksTheNextWaypoint) {
  struct Case {
    const char* name;
    int arriveAt;  // 0 P0, 1 P1, 2 P2
    int direction;
    bool branch;  // P1 has the crossing
    int draw;     // the branch draw of the last push
    const char* expectTarget;
    int expectDirection;
  };
  // Direction 1 takes way1 and 0 takes way2, and an end flips it: reaching P2 with 1 gives P1 and
  // 0. The draws 5 and 6 lie on either side of the limit for taking the branch.
  const Case cases[] = {
      {"the end of the chain turns the walker back", 2, 1, false, 0, "P1", 0},
      {"the other end as well", 0, 0, false, 0, "P1", 1},
      {"direction 1 follows way1", 1, 1, false, 0, "P2", 1},
      {"direction 0 follows way2", 1, 0, false, 0, "P0", 0},
      {"a branch drawn 6 is taken", 1, 1, true, 6, "X", 1},
      {"a branch drawn 5 is passed by", 1, 1, true, 5, "P2", 1},
  };
  const Chain c = chain(*this, inView(9.0f));
  SceneObject* points[] = {c.p0, c.p1, c.p2};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one chain, so the crossing is also unlinked when a case has none; otherwise
    // it would leak from one case into the next.
    way(*c.p1).way3 = k.branch ? c.x : nullptr;
    // Half a metre from its target, so the walker counts as arrived from the start and two frames
    // are enough for the choice.
    IA& ia = townsperson(points[k.arriveAt]->position() + Vec3{0.5f, 0, 0}, points[k.arriveAt]);
    ia.direction = k.direction;
    // Replaces the random draw, so the case does not depend on luck.
    ia.setBranchDraw(k.draw);
    frames(2);
    ASSERT_TRUE(ia.target);
    EXPECT_EQ(ia.target->name, k.expectTarget);
    EXPECT_EQ(ia.direction, k.expectDirection);
    ia.object().setActive(false);
  }
}

TEST_F(Walking, ABlockedCrossingHoldsAWalkerThatDrewItUntilTheLightChanges) {
  const Chain c = chain(*this, inView(9.0f));
  way(*c.p1).way3 = c.x;
  way(*c.p1).block = true;
  IA& ia = townsperson(c.p1->position() + Vec3{-0.5f, 0, 0}, c.p1);
  // 6 is a draw that takes the branch, so only the block can keep the walker from X.
  ia.setBranchDraw(6);
  seconds(2.0f);
  EXPECT_EQ(ia.target.get(), c.p1) << "it waits at the kerb";
  // It waits inside the arrival radius, so it can choose again as soon as the block is lifted.
  EXPECT_LT(Vec3::distance(ia.object().position(), c.p1->position()), 1.5f);
  // X lies along +X from P1; 0.7 allows about 45 degrees off that line.
  EXPECT_GT(Vec3::dot(ia.object().forward(), Vec3{1, 0, 0}), 0.7f) << "facing the crossing";
  way(*c.p1).block = false;
  frames(2);
  EXPECT_EQ(ia.target.get(), c.x) << "green: it takes the crossing";
}

// Slow frames add up to half a second, then the agent takes over; never for one standing.
TEST_F(Walking, TheAgentTakesOverAfterHalfASecondOfSlownessButNeverForAStandingOne) {
  const Vec3 at = inView(9);
  SceneObject& goal = point("Goal", at + Vec3{0, 0, 20});
  // The box is 0.3 m thick, so its near face is 0.75 m from the walker's centre, and at 3 m wide
  // it cannot be slipped past quickly.
  scene->create("Wall").add<CollisionShape>().setBox({3, 2, 0.3f}, at + Vec3{0, 1, 0.9f});  // straight ahead
  for (bool standing : {false, true}) {
    SCOPED_TRACE(standing ? "standing" : "walking");
    IA& ia = townsperson(at, &goal, 0.0f, standing);
    // 20 frames are 0.33 seconds, short of the half second. The further second below goes well
    // past it.
    frames(20);
    EXPECT_FALSE(ia.automatic()) << "a third of a second is not yet enough";
    seconds(1.0f);
    EXPECT_EQ(ia.automatic(), !standing);
    ia.object().setActive(false);
  }
}

TEST_F(Walking, RainTurnsWalkersToFearForGood) {
  const Chain c = chain(*this, inView(9.0f));
  IA& ia = townsperson(c.p0->position() + Vec3{0, 0, 0.5f}, c.p2);
  frames(3);
  EXPECT_EQ(ia.Myemotion, IA::emotion::walking);
  TIME::IA_Rain = true;
  frames(3);
  EXPECT_EQ(ia.Myemotion, IA::emotion::fear);
  TIME::IA_Rain = false;
  seconds(1.0f);
  EXPECT_EQ(ia.Myemotion, IA::emotion::fear) << "the rain has stopped, the fright has not";
  ia.object().setActive(false);
  EXPECT_EQ(ia.Myemotion, IA::emotion::walking) << "only a reuse calms it";
  TIME::IA_Rain = true;
  ia.object().setActive(true);
  ia.object().setActive(false);
  EXPECT_EQ(ia.Myemotion, IA::emotion::fear) << "reused in the rain it starts afraid";
}

TEST_F(Walking, MovingFasterThanTenMetresASecondKills) {
  const Chain c = chain(*this, inView(9.0f));
  // The body's drag takes a tenth off before the speed is measured.
  for (float speed : {9.0f, 12.0f}) {
    SCOPED_TRACE(speed);
    IA& ia = townsperson(c.p0->position(), c.p2);
    frames(2);
    ia.object().get<RigidBody>()->velocity = {speed, 0, 0};
    frames(4);
    // With a tenth lost to drag, 12 m/s is measured as 10.8 and kills, while 9 becomes 8.1 and
    // does not.
    EXPECT_EQ(ia.life <= 0.0f, speed > 10.0f);
    ia.object().setActive(false);
  }
}

// Beyond 15 m out of view with no credit left goes at once; beyond 40 m always.
TEST_F(Walking, CullingByDistanceViewAndCredit) {
  struct Case {
    const char* name;
    float ahead;  // metres in front of the camera (negative: behind)
    float credit;
    bool gone;
  };
  // 14 m and 16 m bracket the near limit behind the camera, where credit decides. The last case
  // has both view and credit in its favour and still goes, as 41 m is past the outer limit.
  const Case cases[] = {
      {"in view at 30 m stays", 30, 0, false},
      {"behind at 14 m stays", -14, 0, false},
      {"behind at 16 m with no credit goes", -16, 0, true},
      {"behind at 16 m with credit stays", -16, 5, false},
      {"in view at 41 m goes", 41, 10, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    IA& ia = townsperson(inView(k.ahead), nullptr, 0.0f, true);
    ia.TimeImportance = k.credit;
    // One frame is enough: culling does not wait for a timer.
    frames(1);
    EXPECT_EQ(!ia.object().activeSelf(), k.gone);
    ia.object().setActive(false);
  }
}

TEST_F(Walking, CreditGrowsWhileWatchedCloseAndRunsOutOtherwise) {
  IA& near = townsperson(inView(10), nullptr, 0.0f, true);
  near.TimeImportance = 0.0f;
  seconds(1.0f);
  EXPECT_NEAR(near.TimeImportance, 1.0f, 0.05f);
  // Behind the camera but nearer than 15 m, so the credit drains without the pedestrian being
  // culled. It falls as fast as it grew: 1.0 less half a second leaves 0.5.
  near.object().setPosition(inView(-10));
  seconds(0.5f);
  EXPECT_NEAR(near.TimeImportance, 0.5f, 0.05f);
}

// A person near one side within 2 m steers hard; anyone within 6 m ahead gently, and
// that wins in the same frame.
TEST_F(Walking, DodgeOffsets) {
  struct Case {
    const char* name;
    Vec3 centre;  // of the bystander, relative to the walker facing +Z
    Vec3 size;
    float dif;
  };
  const Case cases[] = {
      {"nobody", {0, 1, 30}, {0.2f, 2, 0.2f}, 0.0f},
      {"on the left within 2 m", {-0.3f, 1, 1.5f}, {0.3f, 2, 0.2f}, 10.0f},
      {"on the right within 2 m", {0.3f, 1, 1.5f}, {0.3f, 2, 0.2f}, 10.0f},
      {"straight ahead at 5 m", {0, 1, 5}, {0.1f, 2, 0.2f}, 3.0f},
      {"across the way at 1.5 m: both rays, the centre wins", {0, 1, 1.5f}, {1, 2, 0.2f}, 3.0f},
      {"on the left at 3 m is too far for a side ray", {-0.3f, 1, 3}, {0.3f, 2, 0.2f}, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Vec3 at = inView(10);
    SceneObject& b = bystander(at + k.centre, k.size);
    IA& ia = townsperson(at, nullptr, 0.0f, true);
    ia.dif = 0.0f;
    frames(3);  // one look a frame: all three are in after three
    EXPECT_FLOAT_EQ(ia.dif, k.dif);
    ia.object().setActive(false);
    scene->destroy(b);
    frames(1);
  }
}

// A far walker from its pool, held where it is put (its own steps would send it back to
// the pool this near the camera).
SceneObject& farWalker(Scene& scene, const Vec3& at, float yaw) {
  Ref<SceneObject> w = SystemPooling::ofMainCamera(scene)->PoolNpcLow->GetInstance();
  EXPECT_TRUE(w);
  w->get<IA_low>()->setEnabled(false);
  w->setLocalScale({24, 24, 24});  // its figure's size, which it takes when it starts walking
  w->setPositionAndRotation(at, Quat::euler(0, yaw, 0));
  return *w;
}

// A far walker stands on the ground as a body: the player walks into it and stops, and a
// full pedestrian walking at it veers.
TEST_F(Walking, AFarWalkerIsSolidToThePlayerAndDodgedByPeople) {
  SceneObject& me = player->object();
  const Vec3 start = me.position();
  Vec3 ahead = me.forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  SceneObject& walker = farWalker(*scene, start + ahead * 2.0f, 0.0f);
  frames(30);
  EXPECT_NEAR(walker.position().y, start.y, 0.1f) << "it stands on the ground";
  auto* mover = me.get<CharacterMover>();
  ASSERT_NE(mover, nullptr);
  for (int i = 0; i < 60; ++i) {
    mover->move(ahead * 0.05f);
    frames(1);
  }
  const float reached = Vec3::dot(me.position() - start, ahead);
  EXPECT_GT(reached, 0.8f) << "the player walked";
  EXPECT_LT(reached, 1.8f) << "and stopped at the walker";
  walker.setActive(false);

  const Vec3 at = inView(12);
  SceneObject& other = farWalker(*scene, at + Vec3{0.3f, 0, 1.5f}, 180.0f);
  IA& ia = townsperson(at, nullptr, 0.0f, true);
  ia.dif = 0.0f;
  frames(3);
  EXPECT_FLOAT_EQ(ia.dif, 10.0f);
  other.setActive(false);
}

// Put back into the pool, a pedestrian is a fresh townsperson again.
TEST_F(Walking, TheResetAfterReuseRestoresTheRagdollAndEveryWorkingField) {
  IA& ia = townsperson(inView(9), nullptr, 0.0f, false);
  // Copied before the fall, as the reference for both the moved check and the restored check.
  const std::vector<Vec3> rest = ia.restPositions();
  ASSERT_EQ(rest.size(), ia.rigiddoll.size());
  ia.Damage(player->object(), 20.0f, 0);
  seconds(2.0f);  // falls as a ragdoll
  ASSERT_LE(ia.life, 0.0f);
  // Without proof that the bones left their places, the restore check below would pass even if the
  // reset did nothing.
  bool moved = false;
  for (std::size_t i = 0; i < rest.size(); ++i)
    moved = moved || Vec3::distance(ia.rigiddoll[i]->object().localPosition(), rest[i]) > 0.01f;
  EXPECT_TRUE(moved) << "the ragdoll moved the bones";
  // Dirties flags that the fall may have left alone, so the reset has something to undo in each of
  // them.
  ia.atv_Alert = true;
  ia.Stopped = true;
  ia.driving = ia.drivingAnimation = true;
  // Switching off is what runs the reset. The checks follow with no frame in between, so the
  // pedestrian is already fresh while it waits in the pool.
  ia.object().setActive(false);

  for (std::size_t i = 0; i < rest.size(); ++i) {
    EXPECT_LT(Vec3::distance(ia.rigiddoll[i]->object().localPosition(), rest[i]), 1e-4f);
    // Kinematic trigger bones follow the animation and push nothing, the reverse of the ragdoll
    // state.
    EXPECT_TRUE(ia.rigiddoll[i]->isKinematic);
    EXPECT_TRUE(ia.rigiddoll[i]->object().get<CollisionShape>()->isTrigger);
  }
  EXPECT_EQ(ia.life, 7.0f);
  EXPECT_EQ(ia.Myemotion, IA::emotion::walking);
  EXPECT_FALSE(ia.atv_Alert || ia.Stopped || ia.driving || ia.drivingAnimation || ia.automatic());
  EXPECT_FLOAT_EQ(ia.corLow.a, 1.0f);
  EXPECT_FLOAT_EQ(ia.timeDead(), 0.0f);
  EXPECT_FALSE(ia.fearSpread());
  EXPECT_TRUE(ia.body->activeSelf());
  EXPECT_TRUE(ia.atvRanMat);
  const auto* root = ia.object().get<RigidBody>();
  EXPECT_FALSE(root->isKinematic);
  EXPECT_TRUE(root->useGravity);
  EXPECT_FALSE(ia.object().get<CollisionShape>()->isTrigger);
  EXPECT_TRUE(ia.object().get<CollisionShape>()->enabled());
  EXPECT_TRUE(ia.ani->enabled());
  int carried = 0;
  for (const auto& o : ia.Objects) carried += o->activeSelf() ? 1 : 0;
  EXPECT_LE(carried, 1);
}

TEST_F(Walking, AReusedPedestrianCarriesEachObjectOrNothingByChance) {
  IA& ia = townsperson(inView(9), nullptr, 0.0f, true);
  const std::size_t n = ia.Objects.size();
  ASSERT_GE(n, 1u);
  // One counter for each object and a last one, at index n, for empty hands.
  std::vector<int> counts(n + 1, 0);
  const int rounds = 600;
  for (int i = 0; i < rounds; ++i) {
    // The object is chosen on switching off, so the hands are read before the pedestrian is
    // switched on again.
    ia.object().setActive(false);
    int which = static_cast<int>(n);
    for (std::size_t j = 0; j < n; ++j)
      if (ia.Objects[j]->activeSelf()) which = static_cast<int>(j);
    ++counts[static_cast<std::size_t>(which)];
    ia.object().setActive(true);
  }
  // The chances behave like n + 2 equal lots, two of them for nothing. With three objects that is
  // 0.2 each and 0.4 for empty hands, which add up to 1.
  for (std::size_t j = 0; j < n; ++j) EXPECT_NEAR(counts[j] / double(rounds), 1.0 / (n + 2), 0.06) << j;
  EXPECT_NEAR(counts[n] / double(rounds), 2.0 / (n + 2), 0.07) << "nothing";
}

TEST_F(Walking, WalkersKeepAWalkingPaceAndFleeAtARun) {
  const Vec3 at = inView(8);
  // 60 m is more than the walker can cover in the five seconds of this test, so arriving does not
  // slow or turn it.
  SceneObject& goal = point("Far", at + Vec3{0, 0, 60});
  IA& ia = townsperson(at, &goal);
  ia.TimeImportance = 10;
  seconds(3.0f);
  const Vec3 v = ia.object().get<RigidBody>()->velocity;
  // Only the speed along the ground counts; the vertical part is left out.
  const float walk = std::hypot(v.x, v.z);
  EXPECT_GT(walk, 1.2f);
  EXPECT_LT(walk, 1.6f);
  // The mood is set by hand on the same walker, so the change of pace comes from fear alone.
  ia.Myemotion = IA::emotion::fear;
  seconds(2.0f);
  const Vec3 r = ia.object().get<RigidBody>()->velocity;
  EXPECT_GT(std::hypot(r.x, r.z), 3.0f);
  EXPECT_FLOAT_EQ(ia.ani->getFloat("Run"), 1.0f);
}

}  // namespace

namespace {

// What a trigger on its object meets, as the hooks hear it.
struct Sightings : Component {
  std::vector<const SceneObject*> seen;
  void onTriggerEnter(CollisionShape& other) override { seen.push_back(&other.object()); }
  bool saw(const SceneObject& o) const { return std::find(seen.begin(), seen.end(), &o) != seen.end(); }
};

// The eyes look for people: the player and another townsperson come into view, the
// ground under them and a wall right in front never make a pair with them.
TEST_F(Walking, AWalkersVisionSeesThePlayerAndPeopleAndNeverAWall) {
  IA& walker = townsperson({0, 0, 0}, nullptr, 0.0f, true);
  IA& other = townsperson({1.5f, 0, 6}, nullptr, 180.0f);
  SceneObject* eyes = walker.object().find("Vision");
  ASSERT_NE(eyes, nullptr);
  auto& log = eyes->add<Sightings>();
  SceneObject& wall = scene->create("Wall");
  wall.setPosition({0, 1.5f, 3});
  wall.add<CollisionShape>().setBox({4, 3, 0.3f});
  player->object().setPosition({-1.0f, 0.05f, 5});
  frames(30);
  EXPECT_TRUE(log.saw(player->object()));
  EXPECT_TRUE(log.saw(other.object()));
  EXPECT_FALSE(log.saw(wall));
  EXPECT_FALSE(log.saw(*scene->findByName("Ground")));
}

}  // namespace
