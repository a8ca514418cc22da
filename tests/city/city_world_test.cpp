#include <gtest/gtest.h>

#include <memory>

#include "content/city/CityGenerator.h"
#include "content/city/CitySceneBuilder.h"
#include "core/Runtime.h"
#include "core/nav/Navigation.h"
#include "core/scene/Scene.h"
#include "core/physics/Physics.h"
#include "platform/nav/NavigationService.h"
#include "platform/physics/PhysicsService.h"

namespace {

// The generated city under the real physics world: cars land on ground tagged "chao"
// wherever a lane point is, walkers on sidewalk slabs, and a ray along a street's lane
// meets no building.
TEST(CityPhysics, LanesAndSidewalksHaveGroundUnderThemAndNoWallInTheWay) {
  CityPlan plan = generateCity(13);
  Runtime runtime;
  runtime.addService(std::make_unique<PhysicsService>());
  auto scene = std::make_unique<Scene>("City", 2);
  CitySceneBuilder builder(*scene, plan);
  builder.buildAll();
  runtime.setScene(std::move(scene));
  runtime.frame(0.02f);
  for (const RoadPoint& p : plan.roadPoints) {
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(p.position + Vec3{0, 3, 0}, Vec3::down(), hit, 10));
    EXPECT_EQ(hit.object->tag(), "chao");
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    if (p.forward >= 0 && p.junction < 0) {
      Vec3 to = plan.roadPoints[p.forward].position - p.position;
      EXPECT_FALSE(Physics::raycast(p.position + Vec3{0, 1, 0}, to, to.magnitude())) << "something stands in the lane";
    }
  }
  for (const WalkPoint& w : plan.walkPoints) {
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(w.position + Vec3{0, 3, 0}, Vec3::down(), hit, 10));
    EXPECT_NEAR(hit.point.y, plan.params.curbHeight, 0.02f) << hit.object->name << " at " << w.position.x << "," << w.position.z;
  }
}

// The real navmesh of a generated city: every walker spawner and every ledge's take-off
// point can be walked to from where the map boundary puts the player back.
TEST(CityNavmesh, SpawnersAndLedgesCanBeWalkedTo) {
  CityPlan plan = generateCity(11);
  Runtime runtime;
  runtime.addService(std::make_unique<NavigationService>());
  auto scene = std::make_unique<Scene>("City", 2);
  CitySceneBuilder builder(*scene, plan);
  builder.buildAll();
  runtime.setScene(std::move(scene));
  ASSERT_TRUE(Navigation::isReady());

  auto reachable = [&](const Vec3& to) {
    auto path = Navigation::findPath(plan.PosZero, to);
    if (path.empty()) return false;
    Vec3 end = path.back() - to;
    return end.x * end.x + end.z * end.z < 1.0f;
  };
  int checked = 0;
  for (const SpawnerPlace& s : plan.spawners)
    if (s.walkPoint >= 0) {
      EXPECT_TRUE(reachable(s.position)) << "spawner at " << s.position.x << "," << s.position.z;
      ++checked;
    }
  for (const Ledge& l : plan.ledges) {
    EXPECT_TRUE(reachable(l.foot)) << "ledge at " << l.foot.x << "," << l.foot.z;
    ++checked;
  }
  EXPECT_GT(checked, 100);
  EXPECT_FALSE(reachable({plan.water.centerX(), 0, plan.water.minZ + 5})) << "open water is no place to walk";
  // Buildings are not walkable: no mesh point lies inside one.
  const GroundRect& f = plan.buildings.front().footprint;
  auto inside = Navigation::nearestPoint({f.centerX(), 0.2f, f.centerZ()}, 0.5f);
  EXPECT_FALSE(inside.has_value());
}

}  // namespace
