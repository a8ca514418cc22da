/*
 * Walks agents over small flat grounds for some seconds of simulated time and checks where they
 * end up, how fast they report moving and what they keep clear of. The fixture supplies the
 * ground, the obstacles, the agents and the stepping; tests that care about the way as well as the
 * end watch the agents while the time runs. Several tests also move or switch off an agent's
 * object from outside, as a game would, and check that agent and object still agree afterwards.
 */
#include <algorithm>

#include "nav_world.h"

namespace {

using NavAgentTest = NavWorld;

struct WallCase {
  const char* name;
  float wallYaw;
  bool renewEveryFrame;
};

TEST_F(NavAgentTest, WalksAroundAWallToItsDestination) {
  const WallCase cases[] = {{"straight wall", 0, false}, {"turned wall, destination renewed each frame", 30, true}};
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so the wall and the agent of the case before are gone.
    runtime.setScene(std::make_unique<Scene>("wall"));
    scene = runtime.scene();
    ground(20);
    // Half sizes: the wall is 12 wide and 0.5 thick, centred on the straight line from z -8 to 8,
    // so the agent has to go round one end.
    const Vec3 wallCentre{0, 1.5f, 0}, wallHalf{6, 1.5f, 0.25f};
    obstacle(wallCentre, wallHalf, c.wallYaw);
    NavAgent& a = agent({0, 0, -8});
    const Vec3 goal{0, 0, 8};
    a.setDestination(goal);
    bool crossed = false;
    runWatching(12.0f, [&] {
      // Being given the same goal again and again must not keep the agent from making headway.
      if (c.renewEveryFrame) a.setDestination(goal);
      // Collected along the way, because an agent that walked through the wall would still end at
      // its goal.
      crossed |= insideFootprint(a.object().position(), wallCentre, wallHalf, c.wallYaw);
    });
    EXPECT_FALSE(crossed);
    EXPECT_LT(Vec3::distance(a.object().position(), goal), 0.5f);
    EXPECT_LT(a.remainingDistance(), 0.5f);
    EXPECT_LT(a.velocity().magnitude(), 0.2f);
  }
}

struct UnreachableCase {
  const char* name;
  Vec3 destination;
  Vec3 nearestReachable;
};

TEST_F(NavAgentTest, ADestinationOffTheMeshLeadsToItsNearestReachablePoint) {
  ground(20);
  // A building from x -6..6, z 2..12: its near face is the closest ground to (0, 0, 3).
  const Vec3 houseCentre{0, 5, 7}, houseHalf{6, 5, 5};
  obstacle(houseCentre, houseHalf);
  // An agent's centre stays its radius of 0.3 from an edge, so the nearest points are z 1.7 before
  // the house and z 19.7 at the end of the ground.
  const UnreachableCase cases[] = {
      {"inside a building", {0, 0, 3}, {0, 0, 2 - 0.3f}},
      {"past the edge of the ground", {-12, 0, 30}, {-12, 0, 20 - 0.3f}},
  };
  for (const UnreachableCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgent& a = agent({0, 0, -10});
    a.setDestination(c.destination);
    run(14.0f);
    const Vec3 end = a.object().position();
    EXPECT_LT(flatDistance(end, c.nearestReachable), 0.5f) << end.x << " " << end.z;
    EXPECT_FALSE(insideFootprint(end, houseCentre, houseHalf, 0));
    // The next case starts an agent on the same spot, and this one must not be in its way.
    scene->destroy(a.object());
  }
}

TEST_F(NavAgentTest, ASwitchedOffAgentStaysWhereTheGamePutsItAndRejoinsFromThere) {
  struct Case {
    const char* name;
    // Despite its name it goes both ways: false switches the agent off, true switches it on again.
    // A plain function pointer will do, since the lambdas capture nothing.
    void (*switchOff)(NavAgent&, bool on);
  };
  const Case cases[] = {
      {"agent disabled", [](NavAgent& a, bool on) { a.setEnabled(on); }},
      {"object deactivated", [](NavAgent& a, bool on) { a.object().setActive(on); }},
  };
  ground(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgent& a = agent({-10, 0, -10});
    const Vec3 goal{10, 0, 10};
    a.setDestination(goal);
    run(1.0f);
    c.switchOff(a, false);
    const Vec3 held = a.object().position();
    run(1.0f);
    // Exact equality is meant: a switched-off agent may not drift at all, not even by rounding.
    EXPECT_EQ(a.object().position(), held);
    EXPECT_EQ(a.velocity(), Vec3::zero());
    const Vec3 moved{6, 0, -6};
    a.object().setPosition(moved);
    run(0.5f);
    EXPECT_EQ(a.object().position(), moved);

    c.switchOff(a, true);
    // One frame to rejoin before the new goal is given, which shows that the old goal did not
    // survive the switch.
    run(kFrame);
    EXPECT_LT(a.velocity().magnitude(), 0.05f) << "a switched-on agent has no destination until it gets one";
    a.setDestination(goal);
    run(kFrame);
    // The agent picks up from where the object was put, not from where it was switched off.
    EXPECT_LT(flatDistance(a.object().position(), moved), 0.1f);
    run(10.0f);
    EXPECT_LT(Vec3::distance(a.object().position(), goal), 0.5f);
    scene->destroy(a.object());
  }
}

TEST_F(NavAgentTest, VelocityMatchesTheMotionAndTheObjectFacesIt) {
  ground(30);
  NavAgent& a = agent({-20, 0, 0});
  a.speed = 2.5f;
  a.setDestination({20, 0, 0});
  run(kFrame);  // joining puts it on the mesh
  Vec3 previous = a.object().position();
  float fastest = 0.0f, worstMismatch = 0.0f;
  runWatching(8.0f, [&] {
    const Vec3 now = a.object().position();
    // The reported velocity has to equal the distance the object really covered in that frame,
    // divided by the frame's time.
    worstMismatch = std::max(worstMismatch, (a.velocity() - (now - previous) / kFrame).magnitude());
    fastest = std::max(fastest, a.velocity().magnitude());
    previous = now;
  });
  EXPECT_LT(worstMismatch, 1e-3f);
  EXPECT_NEAR(fastest, a.speed, 0.1f);
  // Eight seconds at 2.5 make 20 of the 40 units, so the agent is nowhere near slowing down for
  // its goal.
  EXPECT_NEAR(a.velocity().magnitude(), a.speed, 0.1f) << "still cruising";
  EXPECT_GT(Vec3::dot(a.object().forward(), Vec3::right()), 0.99f);
}

TEST_F(NavAgentTest, SpeedZeroHoldsTheAgentAndStoppingDistanceEndsItShort) {
  ground(20);
  NavAgent& held = agent({-10, 0, -5});
  NavAgent& stopper = agent({-10, 0, 5});
  stopper.stoppingDistance = 3.0f;
  held.setDestination({10, 0, -5});
  stopper.setDestination({10, 0, 5});
  run(1.0f);
  held.speed = 0.0f;
  // Time to brake comes first; only after it is the position taken that the next second must not
  // change.
  run(1.5f);
  const Vec3 stopped = held.object().position();
  run(1.0f);
  EXPECT_LT(Vec3::distance(held.object().position(), stopped), 0.01f);
  EXPECT_LT(held.velocity().magnitude(), 0.01f);
  run(6.0f);
  EXPECT_NEAR(flatDistance(stopper.object().position(), {10, 0, 5}), 3.0f, 0.6f);
  EXPECT_LT(stopper.velocity().magnitude(), 0.05f);
}

TEST_F(NavAgentTest, MovingAWalkingAgentsObjectCarriesTheAgentAlong) {
  ground(20);
  NavAgent& a = agent({-10, 0, 0});
  const Vec3 goal{10, 0, 0};
  a.setDestination(goal);
  run(1.0f);
  a.object().setPosition({-5, 0, 12});  // the game puts its guide back beside its owner
  run(kFrame);
  EXPECT_LT(flatDistance(a.object().position(), {-5, 0, 12}), 0.1f);
  // The object was moved more than 12 units within a frame, which would give an enormous speed if
  // it counted as walking.
  EXPECT_LT(a.velocity().magnitude(), 0.5f) << "a jump is not motion";
  // No new goal is given: unlike switching an agent off, moving its object leaves the destination
  // in force.
  run(10.0f);
  EXPECT_LT(Vec3::distance(a.object().position(), goal), 0.5f);
}

TEST_F(NavAgentTest, NudgesTowardAWallLeaveTheAgentOnTheMeshAndOnItsWay) {
  ground(20);
  obstacle({0, 1.5f, 2}, {15, 1.5f, 0.5f});  // a wall along x, its face at z = 1.5
  NavAgent& a = agent({-12, 0, 0});
  const Vec3 goal{12, 0, 0};
  a.setDestination(goal);
  float deepest = -1e9f;
  runWatching(12.0f, [&] {
    SceneObject& o = a.object();
    // Unopposed, shoves of 0.05 a frame would cover the 1.5 units to the wall in 30 frames.
    o.setPosition(o.position() + Vec3{0, 0, 0.05f});  // something keeps shoving it at the wall
    deepest = std::max(deepest, o.position().z);
  });
  // The depth is read right after a shove, before the agent can correct it, so one shove beyond
  // the wall's face is allowed.
  EXPECT_LT(deepest, 1.5f + 0.05f);
  EXPECT_LT(flatDistance(a.object().position(), goal), 1.5f);
}

TEST_F(NavAgentTest, ACrowdCrossingHeadOnKeepsApartAndArrives) {
  ground(25);
  std::vector<NavAgent*> agents;
  std::vector<Vec3> goals;
  for (int i = 0; i < 12; ++i) {
    // The lanes are 1 apart and the opposing ones lie halfway between, so agents would pass at
    // 0.5, less than their two radii of 0.6, unless they step aside.
    const float z = -5.5f + i;
    agents.push_back(&agent({-10, 0, z}));
    goals.push_back({10, 0, z});
    agents.push_back(&agent({10, 0, z + 0.5f}));
    goals.push_back({-10, 0, z + 0.5f});
  }
  // Goals are given only once all agents exist, so both sides set off together.
  for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->setDestination(goals[i]);
  float closest = 1e9f;
  runWatching(20.0f, [&] {
    for (std::size_t i = 0; i < agents.size(); ++i)
      for (std::size_t j = i + 1; j < agents.size(); ++j)
        closest = std::min(closest, flatDistance(agents[i]->object().position(), agents[j]->object().position()));
  });
  EXPECT_GT(closest, 0.4f) << "two agents of radius 0.3 overlapped";
  for (std::size_t i = 0; i < agents.size(); ++i)
    EXPECT_LT(Vec3::distance(agents[i]->object().position(), goals[i]), 1.5f) << "agent " << i;
}

}  // namespace
