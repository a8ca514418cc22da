/*
 * Checks the data behind the picture without a window or graphics context: mesh winding and
 * bounds, merged submeshes, shared materials, detail and quality choices, particles and trails.
 * The tests call components directly, passing time steps by hand or leaving the clock still, so no
 * runtime is involved. The quality level is global and is the one setting that outlives its test.
 */
#include <gtest/gtest.h>

#include "core/render/BloomFilter.h"
#include "core/render/Blur.h"
#include "core/render/Camera.h"
#include "core/render/ColorCurves.h"
#include "core/render/ContrastEnhance.h"
#include "core/render/DetailGroup.h"
#include "core/render/Greyscale.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/QualitySettings.h"
#include "core/render/RenderSettings.h"
#include "core/render/SunShafts.h"
#include "core/render/TrailEmitter.h"
#include "core/render/WorldText.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

// Every triangle must face the way its vertex normals point, or culling hides it.
void expectOutwardWinding(const Mesh& m, const char* what) {
  ASSERT_FALSE(m.indices.empty()) << what;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    // The cross product of two edges gives the side the triangle faces by its vertex order. A
    // triangle with no area gives zero and fails as well. ASSERT leaves only this helper, so the
    // calling test carries on.
    Vec3 face = Vec3::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(Vec3::dot(face, a.normal + b.normal + c.normal), 0.0f) << what << " triangle " << i / 3;
  }
}

TEST(RenderData, ProceduralMeshesFaceOutwardWithUnitBounds) {
  struct Case {
    const char* name;
    MeshRef mesh;
    Vec3 extent;  // half-size of the bounds
  };
  const Case cases[] = {
      {"box", Mesh::box(), {0.5f, 0.5f, 0.5f}},          {"cylinder", Mesh::cylinder(), {0.5f, 1, 0.5f}},
      {"sphere", Mesh::sphere(), {0.5f, 0.5f, 0.5f}},    {"capsule", Mesh::capsule(), {0.5f, 1, 0.5f}},
      {"plane", Mesh::plane(), {5, 0, 5}},               {"quad", Mesh::quad(), {0.5f, 0.5f, 0}},
      {"dome", Mesh::dome(), {0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    expectOutwardWinding(*c.mesh, c.name);
    EXPECT_NEAR(c.mesh->boundsMax().x, c.extent.x, 1e-3f) << c.name;
    EXPECT_NEAR(c.mesh->boundsMax().y, c.extent.y, 1e-3f) << c.name;
    EXPECT_NEAR(c.mesh->boundsMin().z, -c.extent.z, 1e-3f) << c.name;
  }
  // The dome is seen from inside: its normals point to the centre.
  auto dome = Mesh::dome();
  for (auto& v : dome->vertices) EXPECT_LT(Vec3::dot(v.normal, v.position), 0.0f);
}

TEST(RenderData, MergedMeshKeepsOneSubmeshPerSlotAndPlacesParts) {
  Mesh city;
  auto box = Mesh::box();
  city.append(*box, {10, 0, 0}, Quat::identity(), {2, 2, 2}, 0);
  city.append(*box, {-10, 0, 0}, Quat::identity(), {1, 1, 1}, 2);
  // A box has 6 faces x 2 triangles x 3 = 36 indices, so slot 0 ends with 72 and slot 2 starts at
  // index 72. This late addition to slot 0 must move slot 2's range along without mixing the two.
  // Slot 1 was never filled but still exists, empty, so that submesh numbers match material slots.
  city.append(*box, {0, 5, 0}, Quat::euler(0, 90, 0), {1, 1, 1}, 0);  // back into slot 0 after slot 2
  ASSERT_EQ(city.subMeshCount(), 3);
  EXPECT_EQ(city.subMesh(0).indexCount, 72u);
  EXPECT_EQ(city.subMesh(1).indexCount, 0u);
  EXPECT_EQ(city.subMesh(2).indexCount, 36u);
  EXPECT_EQ(city.subMesh(2).firstIndex, 72u);
  // Slot 2 still holds the box at -10.
  for (std::uint32_t i = 0; i < 36; ++i) EXPECT_LT(city.vertices[city.indices[72 + i]].position.x, -9.0f);
  // The doubled box at x = 10 reaches 10 + 2 x 0.5 = 11, and the one at y = 5 reaches 5.5.
  EXPECT_NEAR(city.boundsMax().x, 11.0f, 1e-4f);
  EXPECT_NEAR(city.boundsMax().y, 5.5f, 1e-4f);
  expectOutwardWinding(city, "merged");
  // A mirrored part keeps facing out.
  Mesh mirrored;
  // A negative scale on one axis reverses the vertex order of each triangle, so append has to make
  // up for it or the part would be culled.
  mirrored.append(*box, {}, Quat::identity(), {-1, 1, 1});
  expectOutwardWinding(mirrored, "mirrored");
}

TEST(RenderData, SharedMaterialChangesEveryUserAndNamedPropertiesMapToFields) {
  MaterialRef house = MaterialRef::create(Rgba::white(), "House");
  // Copying a MaterialRef shares the material, so what is set through copy is read back through
  // house. Only clone() further down makes a separate one.
  MaterialRef copy = house;
  copy->setColor("_EmissionColor", {1, 0.5f, 0, 1});
  copy->setTextureOffset("_MainTex", {0.25f, 0.5f});
  copy->setTextureOffset("_DetailAlbedoMap", {0.1f, 0});
  copy->setFloat("_Exposure", 1.8f);
  EXPECT_EQ(house->emission, (Rgba{1, 0.5f, 0, 1}));
  EXPECT_EQ(house->mainTextureOffset, (Vec2{0.25f, 0.5f}));
  EXPECT_EQ(house->getTextureOffset("_DetailAlbedoMap"), (Vec2{0.1f, 0}));
  EXPECT_FLOAT_EQ(house->getFloat("_Exposure"), 1.8f);
  EXPECT_FLOAT_EQ(house->getFloat("_Missing", 3.0f), 3.0f);
  // An id found once sets the same property as its name, in every material.
  const int exposure = Material::propertyToId("_Exposure"), emission = Material::propertyToId("_EmissionColor");
  EXPECT_EQ(Material::propertyToId("_Exposure"), exposure);
  EXPECT_NE(Material::propertyToId("_SkyTint"), exposure);
  copy->setFloat(exposure, 0.5f);
  copy->setColor(emission, Rgba::red());
  copy->setColor(Material::propertyToId("_SkyTint"), Rgba::blue());
  EXPECT_FLOAT_EQ(house->getFloat("_Exposure"), 0.5f);
  EXPECT_EQ(house->emission, Rgba::red());
  EXPECT_EQ(house->getColor("_SkyTint"), Rgba::blue());
  // Ids are common to all materials but values are not: a new material has no _Exposure until one
  // is set.
  EXPECT_FALSE(MaterialRef::create()->hasFloat(exposure));

  MaterialRef own = house.clone();
  own->color = Rgba::red();
  EXPECT_EQ(house->color, Rgba::white());
  EXPECT_FALSE(own == house);

  MaterialRef none;
  EXPECT_THROW(none->color, MissingReference);
}

TEST(RenderData, MaterialSlotsFollowTheList) {
  Scene scene;
  auto& car = scene.create("Car").add<MeshVisual>();
  MaterialRef paint = MaterialRef::create(Rgba::blue()), lampOff = MaterialRef::create(Rgba::grey()), lampOn = MaterialRef::create(Rgba::red());
  car.materials = {paint, lampOff};
  // The list is a copy that still points to the same materials. Changing a slot in it has no
  // effect on the car until the list is assigned back.
  std::vector<MaterialRef> list = car.materials;  // take the list, set a slot, give it back
  list.at(1) = lampOn;
  car.materials = list;
  EXPECT_TRUE(car.material() == paint);
  EXPECT_TRUE(car.materialAt(1) == lampOn);
  EXPECT_THROW(car.materialAt(2), std::out_of_range);
}

TEST(RenderData, DetailLevelsAndQualityPresetsChooseByIndexAndDistance) {
  DetailGroup g;
  // Each level's distance is inclusive: 20 still gives level 0, 20.5 gives level 1, and past the
  // last limit of 60 the answer is -1, for no level.
  g.levels = {{20, {}}, {60, {}}};
  EXPECT_EQ(g.levelFor(5), 0);
  EXPECT_EQ(g.levelFor(20), 0);
  EXPECT_EQ(g.levelFor(20.5f), 1);
  EXPECT_EQ(g.levelFor(61), -1);

  // Levels out of range are clamped to the nearest end, so 99 picks the last and -3 the first.
  QualitySettings::setQualityLevel(99);
  EXPECT_EQ(QualitySettings::qualityLevel(), static_cast<int>(QualitySettings::levels.size()) - 1);
  QualitySettings::setQualityLevel(-3);
  EXPECT_EQ(QualitySettings::qualityLevel(), 0);
  EXPECT_FALSE(QualitySettings::current().effects);
  QualitySettings::setQualityLevel(1);
}

TEST(RenderData, ParticlesBurstOnActivationFallAndDie) {
  Scene scene;
  SceneObject& obj = scene.create("Blood");
  auto& blood = obj.add<ParticleEmitter>();
  blood.applyPreset(ParticlePreset::Blood);
  blood.onActivate();
  blood.simulate(0.0f, {});
  ASSERT_EQ(blood.particles().size(), 40u);
  float y0 = 0;
  // Ten steps of 0.05 s let gravity turn the summed vertical speed negative; forty more bring the
  // total to 2.5 s, by which time the whole burst has died.
  for (int i = 0; i < 10; ++i) blood.simulate(0.05f, {});
  for (auto& p : blood.particles()) y0 += p.velocity.y;
  EXPECT_LT(y0, 0.0f);  // gravity wins over the spray
  for (int i = 0; i < 40; ++i) blood.simulate(0.05f, {});
  EXPECT_TRUE(blood.particles().empty());  // no more emission after the burst

  auto& rain = scene.create("Rain").add<ParticleEmitter>();
  rain.applyPreset(ParticlePreset::Rain);
  Vec3 cam{100, 2, -50};
  rain.simulate(0.1f, cam);
  ASSERT_FALSE(rain.particles().empty());
  // Rain falls around the camera position passed in, so only the horizontal distance is measured,
  // with 0.2 of slack.
  for (auto& p : rain.particles()) EXPECT_LE(Vec3::distance({p.position.x, 0, p.position.z}, {cam.x, 0, cam.z}), rain.areaRadius + 0.2f);
}

TEST(RenderData, TrailKeepsRecentPointsOnly) {
  Scene scene;
  SceneObject& obj = scene.create("Car");
  auto& trail = obj.add<TrailEmitter>();
  trail.time = 0.5f;
  trail.onLateFrame();
  obj.setPosition({0, 0, 1});
  trail.onLateFrame();
  EXPECT_EQ(trail.points().size(), 2u);
  trail.emitting = false;
  // With emitting off no point is added, and points leave only by age, so the count stays at two.
  trail.onLateFrame();
  EXPECT_EQ(trail.points().size(), 2u);  // time has not moved: nothing is old yet
}

}  // namespace
