#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "content/ShapeMesh.h"
#include "content/anim/FigureMeshes.h"
#include "content/anim/HumanoidRigBuilder.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"

namespace {
using ShapeMesh::Axis;
using ShapeMesh::Loft;

using Key = std::tuple<long, long, long>;
Key keyOf(const Vec3& p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

struct Closure {
  int openEdges = 0;       // edges met once, or twice the same way (a hole or a flipped face)
  int againstNormals = 0;  // triangles wound against their vertex normals
  float volume = 0;        // signed: positive when the faces look outward
};

Closure closure(const Mesh& m) {
  Closure c;
  std::map<std::pair<Key, Key>, int> edges;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex* v[3] = {&m.vertices[m.indices[i]], &m.vertices[m.indices[i + 1]], &m.vertices[m.indices[i + 2]]};
    const Vec3 face = Vec3::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
    if (Vec3::dot(face, v[0]->normal + v[1]->normal + v[2]->normal) <= 0) ++c.againstNormals;
    c.volume += Vec3::dot(v[0]->position, Vec3::cross(v[1]->position, v[2]->position)) / 6.0f;
    for (int e = 0; e < 3; ++e) {
      const Key a = keyOf(v[e]->position), b = keyOf(v[(e + 1) % 3]->position);
      if (a == b) continue;
      ++edges[{a, b}];
    }
  }
  for (const auto& [edge, n] : edges) {
    auto back = edges.find({edge.second, edge.first});
    if (n != 1 || back == edges.end() || back->second != 1) ++c.openEdges;
  }
  return c;
}

// A skin is closed (no see-through gaps), every face looks out the way its normals do,
// and it holds the volume of the shape it stands for.
TEST(ShapeMesh, LoftSkinsAreClosedOutwardAndHoldTheirShapesVolume) {
  const float pi = 3.14159265f;
  struct Case {
    const char* what;
    Loft loft;
    float volume;  // expected, or 0 to check only its sign
  };
  const Case cases[] = {
      {"a cylinder along y", Loft(Axis::Y, {{0, 0.5f, 0.5f}, {2, 0.5f, 0.5f}}), pi * 0.25f * 2},
      {"an elliptic tube along z, off its axis", Loft(Axis::Z, {{-1, 0.4f, 0.2f, 0.3f, 1.0f}, {1, 0.4f, 0.2f, 0.3f, 1.0f}}), pi * 0.08f * 2},
      {"a boxy body narrowing at its top", Loft(Axis::Z, {{-2, 0.9f, 0.3f, 0, 0.3f, 4, 0.8f}, {0, 0.9f, 0.35f, 0, 0.3f, 4, 0.8f},
                                                          {2, 0.85f, 0.2f, 0, 0.2f, 4, 0.8f}}), 0},
      {"a cone closing to a point", Loft(Axis::Y, {{0, 0.3f, 0.3f}, {1, 0.001f, 0.001f}}), pi * 0.09f / 3},
  };
  for (const Case& c : cases) {
    const Closure got = closure(c.loft.skin(32, 3));
    EXPECT_EQ(got.openEdges, 0) << c.what;
    EXPECT_EQ(got.againstNormals, 0) << c.what;
    EXPECT_GT(got.volume, 0) << c.what;
    if (c.volume > 0) {
      EXPECT_NEAR(got.volume, c.volume, c.volume * 0.04f) << c.what;
    }
  }
}

// Each figure part is solid the way it is drawn: its faces agree with its normals.
TEST(ShapeMesh, EveryFigurePartFacesTheWayItsNormalsPoint) {
  const FigureMeshes& m = FigureMeshes::get();
  std::vector<std::pair<const char*, MeshRef>> parts = {{"pelvis", m.pelvis}, {"torso", m.torso}, {"arm", m.arm},
                                                        {"hand", m.hand},     {"leg", m.leg},     {"shoe", m.shoe},
                                                        {"head", m.head},     {"face", m.face},   {"far figure", m.lowFigure},
                                                        {"nearer far figure", m.nearerFarFigure}, {"outline figure", m.farFigure}};
  for (std::size_t s = 0; s < m.hair.size(); ++s) parts.emplace_back("hair", m.hair[s]);
  for (const auto& [name, mesh] : parts) {
    ASSERT_TRUE(mesh) << name;
    EXPECT_FALSE(mesh->indices.empty()) << name;
    EXPECT_EQ(closure(*mesh).againstNormals, 0) << name;
  }
  // The skull fills the head visual's unit box: its crown is the box's top.
  EXPECT_NEAR(m.head->boundsMax().y, 0.5f, 0.01f);
}

TEST(ShapeMesh, AFigureDrawsEachPartFromTheSharedMeshesAndABaldOneHasNoHair) {
  Scene scene("figures");
  SceneObject& a = scene.create("A");
  SceneObject& b = scene.create("B");
  HumanoidLook bald;
  bald.hairStyle = -1;
  HumanoidRigBuilder::build(a);
  HumanoidRigBuilder::build(b, bald);
  std::set<const Mesh*> meshes;
  for (MeshVisual* v : a.getAllInChildren<MeshVisual>()) meshes.insert(v->mesh.get());
  for (MeshVisual* v : b.getAllInChildren<MeshVisual>()) EXPECT_TRUE(meshes.count(v->mesh.get())) << v->object().name;
  EXPECT_EQ(b.getAllInChildren<MeshVisual>().size() + 1, a.getAllInChildren<MeshVisual>().size());
}

}  // namespace
