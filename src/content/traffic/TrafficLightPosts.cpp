#include "content/traffic/TrafficLightPosts.h"

#include <memory>

#include "content/city/CityPlan.h"
#include "content/city/CitySceneBuilder.h"
#include "content/city/MeshBatch.h"
#include "core/physics/CollisionShape.h"
#include "core/render/Material.h"
#include "core/render/MaterialRef.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/WAY_NPC.h"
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

// Housing (slot 0), the coloured lens rings (slot 1), and one lamp per slot 2..4, facing
// the head's forward axis.
MeshRef headMesh() {
  static MeshRef mesh = [] {
    MeshBatch b;
    b.add(*Mesh::box(), {0, 0, 0}, Quat::identity(), {0.36f, 1.05f, 0.26f}, 0);
    b.add(*Mesh::box(), {0, 0, 0.131f}, Quat::identity(), {0.3f, 0.98f, 0.01f}, 1);
    for (int slot = 2; slot <= 4; ++slot)
      b.add(*Mesh::box(), {0, lampHeight(slot), 0.14f}, Quat::identity(), {LampSize, LampSize, 0.02f}, slot);
    return std::make_shared<Mesh>(b.build());
  }();
  return mesh;
}

struct LampLooks {
  MaterialRef on = unlit({1.0f, 0.97f, 0.9f, 1}, "TrafficLampOn");
  MaterialRef off = MaterialRef::create({0.07f, 0.07f, 0.07f, 1}, "TrafficLampOff");
  MaterialRef housing = MaterialRef::create({0.12f, 0.13f, 0.12f, 1}, "TrafficLightHousing");
  MaterialRef lens = MaterialRef::create({0.25f, 0.22f, 0.1f, 1}, "TrafficLightLens");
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
