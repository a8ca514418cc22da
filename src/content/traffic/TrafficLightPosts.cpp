#include "content/traffic/TrafficLightPosts.h"

#include <memory>

#include "content/city/CityPlan.h"
#include "content/city/CitySceneBuilder.h"
#include "content/city/MeshBatch.h"
#include "core/physics/CollisionShape.h"
#include "core/render/Material.h"
#include "core/render/MaterialRef.h"
#include "core/render/Mesh.h"
#include "core/render/Texture.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "traffic/WAY_NPC.h"
#include "traffic/SystemTrafficLights.h"
#include "traffic/Waypoint.h"

namespace {
constexpr float PostHeight = 3.2f;   // m of the post; the head sits on top
constexpr float LampSpacing = 0.32f; // m between the lamp centres, red on top
constexpr float LampSize = 0.22f;    // m across a lamp
const char* const HeadNames[4] = {"LightNorth", "LightEast", "LightSouth", "LightWest"};

MaterialRef unlit(const Rgba& c, const char* name) {
  MaterialRef m = MaterialRef::create(c, name);
  m->shader = MaterialShader::Unlit;
  return m;
}

// Lamp height above the head's centre, by slot: 2 red, 3 yellow, 4 green.
float lampHeight(int slot) { return (3 - slot) * LampSpacing; }

// One lamp: its texture coordinates all sit in its colour's third of the lamp strip.
Mesh lampMesh(int slot) {
  Mesh m = *Mesh::box();
  for (MeshVertex& v : m.vertices) v.uv = {(static_cast<float>(slot - 2) + 0.5f) / 3.0f, 0.5f};
  return m;
}

// Housing (slot 0), the visor plate (slot 1), and one lamp per slot 2..4, facing the
// head's forward axis.
MeshRef headMesh() {
  static MeshRef mesh = [] {
    // The batch keeps pointers to its parts until it builds.
    const MeshRef box = Mesh::box();
    MeshBatch b;
    b.add(*box, {0, 0, 0}, Quat::identity(), {0.36f, 1.05f, 0.26f}, 0);
    b.add(*box, {0, 0, 0.131f}, Quat::identity(), {0.3f, 0.98f, 0.01f}, 1);
    const Mesh lamps[3] = {lampMesh(2), lampMesh(3), lampMesh(4)};
    for (int slot = 2; slot <= 4; ++slot)
      b.add(lamps[slot - 2], {0, lampHeight(slot), 0.14f}, Quat::identity(), {LampSize, LampSize, 0.02f}, slot);
    return std::make_shared<Mesh>(b.build());
  }();
  return mesh;
}

// Red, yellow and green side by side: one lit and one dark look serve all three lamps.
TextureRef lampStrip(float brightness) {
  const std::uint8_t colours[3][3] = {{255, 40, 25}, {255, 190, 30}, {40, 255, 110}};
  std::vector<std::uint8_t> rgba;
  for (const auto& c : colours) {
    for (int k = 0; k < 3; ++k) rgba.push_back(static_cast<std::uint8_t>(static_cast<float>(c[k]) * brightness));
    rgba.push_back(255);
  }
  TextureRef t = Texture::fromPixels(3, 1, std::move(rgba));
  t->repeat = false;
  t->smooth = false;
  return t;
}

MaterialRef lampLook(const char* name, float brightness, MaterialShader shader) {
  MaterialRef m = MaterialRef::create(Rgba::white(), name);
  m->shader = shader;
  m->mainTexture = lampStrip(brightness);
  return m;
}

struct LampLooks {
  MaterialRef on = lampLook("TrafficLampOn", 1.0f, MaterialShader::Unlit);
  MaterialRef off = lampLook("TrafficLampOff", 0.18f, MaterialShader::Lit);
  MaterialRef housing = MaterialRef::create({0.12f, 0.13f, 0.12f, 1}, "TrafficLightHousing");
  MaterialRef lens = MaterialRef::create({0.04f, 0.04f, 0.04f, 1}, "TrafficLightVisor");
  MaterialRef post = MaterialRef::create({0.3f, 0.32f, 0.3f, 1}, "TrafficLightPost");
  MaterialRef glow[3] = {unlit({1.0f, 0.1f, 0.05f, 1}, "TrafficGlowRed"), unlit({1.0f, 0.75f, 0.1f, 1}, "TrafficGlowYellow"),
                         unlit({0.1f, 1.0f, 0.35f, 1}, "TrafficGlowGreen")};
};

const LampLooks& looks() {
  static const LampLooks l;
  return l;
}

std::vector<MaterialRef> lampList(const LampLooks& l) { return {l.housing, l.lens, l.off, l.off, l.off}; }

SceneObject& part(SceneObject& parent, const char* name, const Vec3& at) {
  SceneObject& o = parent.scene().create(name, &parent);
  o.setLocalPosition(at);
  return o;
}

// A post beside the approach with the head on top facing the waiting cars, and a glow
// in front of each lamp for the night.
SceneObject& postWithHead(SceneObject& place, SceneObject* glows[3]) {
  const LampLooks& l = looks();
  SceneObject& post = part(place, "TrafficLightPost", {0, PostHeight * 0.5f, 0});
  post.setLocalScale({0.14f, PostHeight, 0.14f});
  post.add<MeshVisual>(Mesh::cylinder(10), l.post);
  post.add<CollisionShape>().setCapsule(0.5f, 1.0f);
  SceneObject& head = part(place, "TrafficLightHead", {0, PostHeight + 0.45f, 0});
  auto& visual = head.add<MeshVisual>();
  visual.mesh = headMesh();
  visual.materials = lampList(l);
  for (int i = 0; i < 3; ++i) {
    SceneObject& g = part(head, "Glow", {0, lampHeight(i + 2), 0.17f});
    g.setLocalScale({0.4f, 0.4f, 0.05f});
    g.add<MeshVisual>(Mesh::sphere(10, 6), l.glow[i]);
    g.setActive(false);
    glows[i] = &g;
  }
  return head;
}

void holdCrossing(std::vector<Ref<WAY_NPC>>& list, const CityPlan& plan, const CityObjects& objects, int crossing) {
  if (crossing < 0) return;
  const Crossing& c = plan.crossings[static_cast<std::size_t>(crossing)];
  for (int p : {c.from, c.to})
    if (p >= 0) list.emplace_back(objects.walkPoints[static_cast<std::size_t>(p)]->get<WAY_NPC>());
}

}  // namespace

SystemTrafficLights& buildJunctionLights(SceneObject& junction, const Junction& j, const CityPlan& plan,
                                         const CityObjects& objects) {
  const LampLooks& l = looks();
  auto& lights = junction.add<SystemTrafficLights>();
  lights.On = l.on;
  lights.Off = l.off;
  lights.mat = lampList(l);
  lights.mat2 = lampList(l);
  for (int leg = 0; leg < 4; ++leg) {
    if (!j.legs[leg]) continue;
    SceneObject* place = junction.find(HeadNames[leg]);
    if (!place) continue;
    const bool one = Junction::inGroupOne(leg);
    SceneObject* glows[3] = {};
    SceneObject& head = postWithHead(*place, glows);
    (one ? lights.trafficLights1 : lights.trafficLights2).emplace_back(&head);
    (one ? lights.red1 : lights.red2).emplace_back(glows[0]);
    (one ? lights.yellow1 : lights.yellow2).emplace_back(glows[1]);
    (one ? lights.green1 : lights.green2).emplace_back(glows[2]);
    // Group 1 going holds the other group's lanes and frees the crosswalks over them.
    if (j.approach[leg] >= 0) {
      Waypoint* w = objects.roadPoints[static_cast<std::size_t>(j.approach[leg])]->get<Waypoint>();
      (one ? lights.trafficCARArea2 : lights.trafficCARArea1).emplace_back(w);
    }
    holdCrossing(one ? lights.trafficNPCArea2 : lights.trafficNPCArea1, plan, objects, j.crossing[leg]);
  }
  return lights;
}
