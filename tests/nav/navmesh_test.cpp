/*
 * Puts surfaces into a scene, lets a frame, a rebuild request or a scene change produce the mesh,
 * then checks Navigation's answers and the agents' walks against the same box geometry. The order
 * matters: surfaces first, then a frame or a scene takeover, and only then queries, because
 * readiness belongs to the running scene's surfaces and is lost with them. Paths are compared with
 * block footprints and walkers with their destinations, so a wrong mesh shows up in both.
 */
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/SceneManager.h"

#include "nav_world.h"

namespace {

using NavMeshTest = NavWorld;

// Centre and half extents in the form addBox takes, so one list serves to build the obstacles and
// to check paths against them.
struct Block {
  Vec3 centre, half;
};

// Four by four blocks of 24 m with 10 m streets between them: 126 m across, so the
// streets cross several navmesh tiles.
std::vector<Block> cityBlocks() {
  std::vector<Block> out;
  // The step of 34 m is a 24 m block plus a 10 m street. Centres fall at -51, -17, 17 and 51, so
  // the outer faces are at 63 m either side of the origin and the inner streets run along -34, 0
  // and 34.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.push_back({{-51.0f + i * 34.0f, 8, -51.0f + j * 34.0f}, {12, 8, 12}});
  return out;
}

TEST_F(NavMeshTest, WithoutSurfacesNothingIsReadyAndAgentsStandStill) {
  NavAgent& a = agent({1, 0, 1});
  a.setDestination({5, 0, 5});
  run(0.5f);
  EXPECT_FALSE(Navigation::isReady());
  EXPECT_FALSE(Navigation::nearestPoint({0, 0, 0}).has_value());
  EXPECT_TRUE(Navigation::findPath({0, 0, 0}, {5, 0, 5}).empty());
  // An exact comparison, since without a mesh the agent must not drift at all, even with a
  // destination set.
  EXPECT_EQ(a.object().position(), Vec3(1, 0, 1));
  EXPECT_FALSE(a.isOnNavMesh());
}

TEST_F(NavMeshTest, SurfacesComingAndGoingRebuildTheMeshAndAgentsCarryOn) {
  SceneObject& floor = scene->create("floor");
  ground(10, &floor);
  NavAgent& a = agent({-8, 0, 0});
  a.setDestination({8, 0, 0});
  // This comes to a single frame: run computes 1 + 0.5 and cuts it to 1. The mesh must therefore
  // be ready after the first frame that sees the surface.
  run(kFrame);
  ASSERT_TRUE(Navigation::isReady());
  EXPECT_TRUE(a.isOnNavMesh());
  run(1.0f);
  // A wall put up later, and the mesh built again on request after a surface grows.
  NavMeshSurface& wall = obstacle({0, 1.5f, 0}, {0.25f, 1.5f, 5});
  // The first box covers z from -5 to 5 and this one from 5 to 10, where the floor ends. Together
  // they close the positive side and leave a way round only at z below -5.
  wall.addBox({0, 1.5f, 7.5f}, {0.25f, 1.5f, 2.5f});
  Navigation::rebuild();
  run(10.0f);
  EXPECT_LT(Vec3::distance(a.object().position(), {8, 0, 0}), 0.5f);
  const auto path = Navigation::findPath({-8, 0, 0}, {8, 0, 0});
  // A straight walk would have two points, start and end; a third shows that the path bends round
  // the wall.
  ASSERT_GE(path.size(), 3u);
  EXPECT_LT(path[1].z, -5.0f) << "the way round is by the open end";

  scene->destroy(floor);
  scene->destroy(wall.object());
  run(2 * kFrame);  // gone at the end of this frame, the mesh with them on the next
  EXPECT_FALSE(Navigation::isReady());
}

TEST_F(NavMeshTest, ASceneArrivingWithSurfacesIsReadyAtOnceAndTheOldOneLetsGo) {
  auto next = std::make_unique<Scene>("city");
  auto& s = next->create("ground").add<NavMeshSurface>();
  s.addBox({100, -0.5f, 100}, {10, 0.5f, 10});
  runtime.setScene(std::move(next));
  // No frame is run after setScene, so the mesh has to be ready by the time that call returns.
  ASSERT_TRUE(Navigation::isReady());
  // The new floor spans 90 to 110 in x and z, far outside the 8 m search round the origin.
  EXPECT_FALSE(Navigation::nearestPoint({0, 0, 0}, 8.0f).has_value());
  auto p = Navigation::nearestPoint({100, 3, 100});
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->y, 0.0f, 0.25f);
  runtime.setScene(std::make_unique<Scene>("empty"));
  EXPECT_FALSE(Navigation::isReady());
}

// A loaded scene's navmesh is built on a worker while the shown scene goes on drawing;
// the scene takes over with its mesh ready, and a headless run does so in the frame its
// load finishes.
TEST_F(NavMeshTest, ALoadedScenesMeshIsBuiltBeforeItTakesOver) {
  // The ground and the blocks come in separate stages, so a mesh built after the first stage alone
  // would lack the buildings.
  SceneManager::registerScene(7, "Blocks", std::vector<SceneManager::Stage>{
                                               [](Scene& s) {
                                                 auto& g = s.create("ground").add<NavMeshSurface>();
                                                 g.addBox({0, -0.5f, 0}, {60, 0.5f, 60});
                                               },
                                               [](Scene& s) {
                                                 for (const Block& b : cityBlocks()) {
                                                   auto& o = s.create("block").add<NavMeshSurface>();
                                                   o.area = NavArea::Obstacle;
                                                   o.addBox(b.centre, b.half);
                                                 }
                                               },
                                           });
  for (bool windowed : {true, false}) {
    runtime.setPresenting(windowed);
    runtime.setScene(std::make_unique<Scene>("menu"));
    auto load = SceneManager::loadSceneAsync(7);
    int frames = 0;
    // The cap turns a load that never finishes into a failed assertion instead of a hang.
    while (!load->isDone && frames < 10000) {
      runtime.frame(kFrame);
      ++frames;
      if (windowed) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a drawn frame takes a while
      // The load can finish inside the frame just run, and by then the scene has changed, so the
      // name is checked only while it is still pending.
      if (!load->isDone) {
        EXPECT_EQ(runtime.scene()->name(), "menu");
      }
    }
    ASSERT_TRUE(load->isDone);
    EXPECT_TRUE(Navigation::isReady()) << windowed;
    if (!windowed) {
      // Headless, the count must not depend on how fast a worker runs, so it can be stated
      // exactly.
      EXPECT_EQ(frames, 2);
    }
    // Both ends are street crossings, in the middle of the 10 m gaps, so neither lies inside a
    // block.
    const auto path = Navigation::findPath({-34, 0, -34}, {34, 0, 34});
    EXPECT_GE(path.size(), 2u) << windowed;
  }
  runtime.setPresenting(false);
  // The registration was made through a static call rather than on this test's runtime, so it is
  // removed here by hand.
  SceneManager::clear();
}

TEST_F(NavMeshTest, PathsAndWalkersCrossTheCityTilesBetweenBuildings) {
  ground(70);
  const auto blocks = cityBlocks();
  for (const Block& b : blocks) obstacle(b.centre, b.half);
  run(kFrame);
  // Both ends lie between the outer block faces at 63 m and the floor's edge at 70 m, so the walk
  // has to go through or round the whole grid.
  const Vec3 from{-68, 0, -68}, to{66, 0, 20};
  const auto path = Navigation::findPath(from, to);
  ASSERT_GE(path.size(), 2u);
  EXPECT_LT(flatDistance(path.back(), to), 0.1f);
  // Each leg is sampled at every twentieth of its length, because a path can have all its corners
  // in the streets and still cut through a building between them.
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    for (float t = 0; t <= 1.0f; t += 0.05f)
      for (const Block& b : blocks)
        ASSERT_FALSE(insideFootprint(Vec3::lerp(path[i], path[i + 1], t), b.centre, b.half, 0)) << "leg " << i;

  NavAgent& a = agent(from);
  a.speed = 6.0f;
  a.setDestination(to);
  // At 6 m/s forty seconds allow 240 m. Going 134 m along x and 88 m along z is 222 m, so even a
  // route that follows the streets fits.
  run(40.0f);
  EXPECT_LT(Vec3::distance(a.object().position(), to), 0.5f);
}

TEST_F(NavMeshTest, KerbsAreClimbedAndRoofsAreNotWalkedOn) {
  ground(20);
  auto& kerb = scene->create("sidewalk").add<NavMeshSurface>();
  kerb.addBox({0, 0.075f, 10}, {20, 0.075f, 3});  // 15 cm up
  obstacle({-10, 2, -10}, {4, 2, 4});
  run(kFrame);
  auto onSidewalk = Navigation::nearestPoint({0, 1, 10});
  ASSERT_TRUE(onSidewalk.has_value());
  EXPECT_NEAR(onSidewalk->y, 0.15f, 0.15f);
  // The probe is 0.2 m above the roof at y = 4, so the roof would be the nearest answer if it were
  // walkable. The result has to be down on the ground and outside the footprint.
  auto nearRoof = Navigation::nearestPoint({-10, 4.2f, -10});
  ASSERT_TRUE(nearRoof.has_value());
  EXPECT_LT(nearRoof->y, 0.3f);
  EXPECT_FALSE(insideFootprint(*nearRoof, {-10, 2, -10}, {4, 2, 4}, 0));

  NavAgent& a = agent({0, 0, -5});
  // The sidewalk begins at z = 7 and its top is at 0.15, so the agent must step up on the way to z
  // = 11.
  a.setDestination({0, 0.15f, 11});
  run(6.0f);
  EXPECT_LT(Vec3::distance(a.object().position(), {0, 0.15f, 11}), 0.5f);
}

}  // namespace
