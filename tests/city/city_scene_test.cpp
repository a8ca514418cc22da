/*
 * Builds scenes from generated city plans and checks that the objects match the plan they came
 * from: links between points, tags, merged block meshes, colliders and triggers. The fixture tests
 * share one plan but each build their own Scene, and they rely on the builder's object lists
 * keeping the plan's order, so index i means the same thing in both. The remaining tests cover the
 * registered game scenes, which go through the global SceneManager, and the map picture drawn from
 * a plan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/city/CityGenerator.h"
#include "content/city/CityMapImage.h"
#include "content/city/CitySceneBuilder.h"
#include "content/scenes/CityScene.h"
#include "content/scenes/GameScenes.h"
#include "core/SceneManager.h"
#include "core/nav/NavMeshSurface.h"
#include "core/physics/CollisionShape.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "traffic/WAY_NPC.h"
#include "traffic/Waypoint.h"

namespace {

// The plan is generated once for the whole suite and freed after its last test. Tests must only
// read it, since a change made in one would be seen by those that run later.
struct CitySceneTest : ::testing::Test {
  static void SetUpTestSuite() { plan = new CityPlan(generateCity(5)); }
  static void TearDownTestSuite() { delete plan; }
  static inline CityPlan* plan = nullptr;
};

TEST_F(CitySceneTest, WaypointComponentsCarryThePlansLinks) {
  Scene scene("city");
  CitySceneBuilder builder(scene, *plan);
  builder.buildAll();
  const CityObjects& o = builder.objects();
  // Has to be an ASSERT: the loop indexes both lists with the same i, so a shorter object list
  // would be read past its end.
  ASSERT_EQ(o.roadPoints.size(), plan->roadPoints.size());
  for (std::size_t i = 0; i < plan->roadPoints.size(); ++i) {
    const RoadPoint& p = plan->roadPoints[i];
    const Waypoint* w = o.roadPoints[i]->get<Waypoint>();
    ASSERT_NE(w, nullptr);
    // Every road point needs a forward link, so its index is used unchecked. Left and right are
    // optional: a negative index in the plan must become an empty reference on the component.
    EXPECT_EQ(w->_forward.get(), o.roadPoints[p.forward]);
    EXPECT_EQ(w->_left.get(), p.left >= 0 ? o.roadPoints[p.left] : nullptr);
    EXPECT_EQ(w->_right.get(), p.right >= 0 ? o.roadPoints[p.right] : nullptr);
    EXPECT_EQ(w->brake, p.brake);
    EXPECT_FALSE(w->block);
    // Spawners place cars along the point's forward axis: it must face the lane.
    EXPECT_GT(Vec3::dot(o.roadPoints[i]->forward(), w->_forward->position() - o.roadPoints[i]->position()), 0.0f);
  }
  ASSERT_EQ(o.walkPoints.size(), plan->walkPoints.size());
  for (std::size_t i = 0; i < plan->walkPoints.size(); ++i) {
    const WAY_NPC* w = o.walkPoints[i]->get<WAY_NPC>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->way1.get(), o.walkPoints[plan->walkPoints[i].way1]);
    EXPECT_EQ(w->way2.get(), o.walkPoints[plan->walkPoints[i].way2]);
    // Only the third way may be missing. This compares presence alone, not which point it leads
    // to.
    EXPECT_EQ(w->way3.valid(), plan->walkPoints[i].way3 >= 0);
  }
}

TEST_F(CitySceneTest, ContentFindsItsPlacesByTagAndName) {
  Scene scene("city");
  CitySceneBuilder builder(scene, *plan);
  builder.buildAll();
  ASSERT_NE(scene.findWithTag("chao"), nullptr);
  EXPECT_EQ(scene.findAllWithTag("FixeHold").size(), plan->ledges.size());
  EXPECT_EQ(scene.findAllWithTag("wayNPC").size(), plan->walkPoints.size());
  EXPECT_GE(scene.findAllWithTag("target").size(), 10u);
  // Mission points are counted by name, as the list may hold objects other than starts; each match
  // adds 1, and the total must be one per mission.
  int starts = 0;
  for (SceneObject* p : builder.objects().missionPoints) starts += p->name == "PONTO";
  EXPECT_EQ(starts, static_cast<int>(plan->missions.size()));
  // A ledge's world scale along its right axis is its length.
  const Ledge& l = plan->ledges.front();
  EXPECT_FLOAT_EQ(builder.objects().ledges.front()->lossyScale().x, l.length);
  // Car spawners are the road points themselves, so new cars know where to go.
  for (std::size_t i = 0; i < plan->spawners.size(); ++i)
    if (plan->spawners[i].roadPoint >= 0) {
      EXPECT_NE(builder.objects().spawners[i]->get<Waypoint>(), nullptr);
    }
  // Far models wait hidden until a block is far away.
  SceneObject* block = builder.objects().blocks.front();
  // No frame has run yet, so this is the state the builder itself leaves: near model shown, far
  // model hidden.
  EXPECT_TRUE(block->find("Near")->activeInHierarchy());
  EXPECT_FALSE(block->find("Far")->activeInHierarchy());
}

TEST_F(CitySceneTest, BlocksShowOneMergedMeshAndKeepAColliderPerBuilding) {
  Scene scene("city");
  CitySceneBuilder builder(scene, *plan);
  builder.buildAll();
  const CityObjects& o = builder.objects();
  for (std::size_t i = 0; i < plan->blocks.size(); ++i) {
    SceneObject* near = o.blocks[i]->find("Near");
    const MeshVisual* look = near->get<MeshVisual>();
    ASSERT_NE(look, nullptr);
    // Submesh s is drawn with material s, so there may be spare materials but never fewer than
    // submeshes.
    ASSERT_LE(look->mesh->subMeshCount(), static_cast<int>(look->materials.size())) << "a look for every submesh";
    // The submesh ranges must add up to the whole index buffer; for example, ranges of 300 and 120
    // need a buffer of 420. A smaller sum would mean triangles that no submesh draws.
    std::uint32_t indices = 0;
    for (int s = 0; s < look->mesh->subMeshCount(); ++s) indices += look->mesh->subMesh(s).indexCount;
    EXPECT_EQ(indices, look->mesh->indices.size());
    // Vertices are stored relative to the Near object. Adding its position alone gives world
    // coordinates only while that object is neither rotated nor scaled.
    const Vec3 origin = near->position();
    for (int bi : plan->blocks[i].buildings) {
      const GroundRect& f = plan->buildings[bi].footprint;
      // Buildings stand on the raised sidewalk, so the roof is at curb height plus building
      // height. One merged vertex within 1 mm of that level and inside the footprint is enough to
      // show the building went into the mesh.
      const float top = plan->params.curbHeight + plan->buildings[bi].height;
      const bool roofed = std::any_of(look->mesh->vertices.begin(), look->mesh->vertices.end(), [&](const MeshVertex& v) {
        const Vec3 p = v.position + origin;
        return std::fabs(p.y - top) < 1e-3f && f.contains(p.x, p.z);
      });
      EXPECT_TRUE(roofed) << "building " << bi << " is drawn up to its roof";
    }
    EXPECT_EQ(o.blocks[i]->find("Solid")->childCount(), plan->blocks[i].buildings.size())
        << "the colliders stand apart from the look that a far block hides";
  }
  for (std::size_t i = 0; i < plan->buildings.size(); ++i) {
    const Building& b = plan->buildings[i];
    SceneObject* building = o.buildings[i];
    ASSERT_NE(building->get<CollisionShape>(), nullptr);
    EXPECT_EQ(building->get<MeshVisual>(), nullptr) << "drawn by its block";
    EXPECT_NEAR(building->position().x, b.footprint.centerX(), 1e-3f);
    // The object's vertical scale is the building's height in world units, so the collider's size
    // depends on the scale of its parents too.
    EXPECT_NEAR(building->lossyScale().y, b.height, 1e-3f);
  }
  // Ledges and the map boundary must detect contact without blocking movement, hence triggers.
  for (SceneObject* l : o.ledges) EXPECT_TRUE(l->get<CollisionShape>()->isTrigger);
  for (SceneObject* b : o.boundary) EXPECT_TRUE(b->get<CollisionShape>()->isTrigger);
  EXPECT_FALSE(scene.findObjectsOfType<NavMeshSurface>().empty());
}

TEST(GameScenes, TheCityIsSceneTwoBetweenIntroAndMenu) {
  // Scene indices follow registration order in a global list. Clearing first makes Intro index 0
  // whatever ran before, and clearing at the end leaves nothing behind for other tests.
  SceneManager::clear();
  registerGameScenes();
  EXPECT_EQ(SceneManager::indexOf("Intro"), 0);
  EXPECT_EQ(SceneManager::indexOf("Start"), 1);
  EXPECT_EQ(SceneManager::indexOf("City"), 2);
  auto city = SceneManager::build(2);
  ASSERT_NE(city, nullptr);
  EXPECT_NE(city->mainCamera(), nullptr);
  // Besides the plan's points, each spawner along a lane or sidewalk carries a point of its
  // own that sends what it places on to the next one.
  auto ofThePlan = [](const auto& found) {
    return static_cast<std::size_t>(std::count_if(found.begin(), found.end(), [](const Component* c) {
      return c->object().name != "LaneSpawner" && c->object().name != "WalkSpawner";
    }));
  };
  // Compared with cityPlan(), not the fixture's plan, because this scene was built through the
  // registered factory.
  EXPECT_EQ(ofThePlan(city->findObjectsOfType<Waypoint>()), cityPlan().roadPoints.size());
  EXPECT_EQ(ofThePlan(city->findObjectsOfType<WAY_NPC>()), cityPlan().walkPoints.size());
  // The plan's own points account for one times the count, so passing 3 times means the spawners
  // add more than two for each road point.
  EXPECT_GT(city->findObjectsOfType<Waypoint>().size(), 3 * cityPlan().roadPoints.size()) << "lane spawners";
  SceneManager::clear();
}

TEST(CityMap, ThePictureShowsBothNetworksAndABadPathIsExplained) {
  CityPlan plan = generateCity(3);
  CityMapImage image = drawCityMap(plan, 1);
  ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4);
  // Counts pixels whose red, green and blue match exactly, stepping four bytes at a time and
  // ignoring alpha. A blended edge pixel does not count, so the drawing colours and the ones
  // passed here must change together.
  auto count = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    int n = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) n += image.rgba[i] == r && image.rgba[i + 1] == g && image.rgba[i + 2] == b;
    return n;
  };
  EXPECT_GT(count(250, 230, 40), 100) << "road points";
  EXPECT_GT(count(20, 110, 40), 100) << "walk points";
  // writeCityMap reports failure through its returned text, which must name the path, and success
  // through an empty string.
  std::string error = writeCityMap(plan, "/nonexistent-folder/map.png", 1);
  EXPECT_NE(error.find("/nonexistent-folder/map.png"), std::string::npos);
  auto ok = std::filesystem::temp_directory_path() / "boulevard-city-map-test.png";
  EXPECT_EQ(writeCityMap(plan, ok.string(), 1), "");
  EXPECT_GT(std::filesystem::file_size(ok), 1000u);
  std::filesystem::remove(ok);
}

}  // namespace
