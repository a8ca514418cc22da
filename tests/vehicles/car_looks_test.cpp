#include <gtest/gtest.h>

#include <set>

#include "core/render/MeshVisual.h"
#include "vehicle_fixture.h"

namespace {

struct CarLooksTest : VehicleTest {};

// The box a mesh fills in the root's frame, for a child of the root standing at rest.
struct Box {
  Vec3 min, max;
  bool holds(const Vec3& p, float margin) const {
    return p.x >= min.x - margin && p.y >= min.y - margin && p.z >= min.z - margin && p.x <= max.x + margin &&
           p.y <= max.y + margin && p.z <= max.z + margin;
  }
};
Box inRoot(const SceneObject& o) {
  const MeshVisual& v = *o.get<MeshVisual>();
  const Vec3 a = o.localPosition() + Vec3::scale(v.mesh->boundsMin(), o.localScale());
  const Vec3 b = o.localPosition() + Vec3::scale(v.mesh->boundsMax(), o.localScale());
  return {Vec3::min(a, b), Vec3::max(a, b)};
}

// Every model wears its own rounded body, shared by all its cars (one draw state a model);
// its panels and lamps sit on that body, not in the air beside it.
TEST_F(CarLooksTest, EachModelSharesItsRoundedBodyAndItsPanelsAndLampsSitOnIt) {
  std::vector<std::string> models = carTemplatePaths();
  models.push_back(CarBusPath);
  std::set<const Mesh*> bodies;
  for (const std::string& path : models) {
    Ref<SceneObject> a = Resources::instantiate(path, *scene, {0, 1, 0}, Quat::identity());
    Ref<SceneObject> b = Resources::instantiate(path, *scene, {10, 1, 0}, Quat::identity());
    const MeshVisual& body = *a->get<MeshVisual>();
    EXPECT_EQ(body.mesh, b->get<MeshVisual>()->mesh) << path;
    EXPECT_EQ(a->find("Cabin")->get<MeshVisual>()->mesh, b->find("Cabin")->get<MeshVisual>()->mesh) << path;
    EXPECT_TRUE(bodies.insert(body.mesh.get()).second) << path << " looks like another model";
    ASSERT_EQ(body.mesh->subMeshCount(), 2) << path;
    ASSERT_EQ(body.materials.size(), 3u) << path << ": paint, trim and, while the car is whole, its glass";

    const Box hull{body.mesh->boundsMin(), body.mesh->boundsMax()};
    for (SceneObject* part : a->children()) {
      const std::string& name = part->name;
      if (name.rfind("Panel", 0) == 0 && part->get<MeshVisual>()) {
        const Box panel = inRoot(*part);
        EXPECT_TRUE(hull.holds(panel.min, 0.1f) && hull.holds(panel.max, 0.1f)) << path << " " << name;
      }
      if (name.rfind("HeadLamp", 0) == 0 || name.rfind("TailLamp", 0) == 0) {
        const Vec3 p = part->localPosition();
        EXPECT_TRUE(hull.holds(p, 0.03f)) << path << " " << name;
        EXPECT_GT(std::fabs(p.z), hull.max.z - 0.1f) << path << " " << name << " is not on the car's end";
      }
    }
    scene->destroy(*a);
    scene->destroy(*b);
  }
}

}  // namespace
