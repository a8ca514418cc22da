/*
 * Fits a car with its lamps: small lens meshes on the body, the glow discs in front of them, and
 * the component that writes the number plate. addCarLamps finds or adds the car's NewSystemLight,
 * and lampGroups fills its lists with records holding a lens's visual and its on and off
 * materials. Lenses are built showing the off material and the glow group ends inactive, so a new
 * car starts dark. The "Plate" object with its WorldText has to exist on the root beforehand, or
 * the label step is skipped.
 */
#include "content/vehicles/CarLamps.h"

#include <string>

#include "content/ShapeMesh.h"
#include "core/render/Material.h"
#include "core/render/MaterialRef.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/Texture.h"
#include "core/render/WorldText.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "vehicles/LightFlare.h"
#include "vehicles/NewSystemLight.h"
#include "vehicles/Plate.h"
#include "vehicles/Vehicle.h"

namespace {

// Lit looks ignore shading and fog, so a burning lamp keeps its full colour at night and far off.
// Unlit looks are glossy and slightly reflective, like glass over a dark bulb.
MaterialRef lamp(const Rgba& c, const char* name, bool lit) {
  MaterialRef m = MaterialRef::create(c, name);
  if (lit) {
    m->shader = MaterialShader::Unlit;
    m->fog = false;
  } else {
    m->specular = 0.9f;
    m->reflectivity = 0.3f;
  }
  return m;
}

// What every car's lamps show, one set per car so a broken lamp of one car is its own.
struct LampLooks {
  MaterialRef headOn = lamp({1, 0.97f, 0.85f, 1}, "HeadLampOn", true);
  MaterialRef headOff = lamp({0.75f, 0.75f, 0.72f, 1}, "HeadLampOff", false);
  MaterialRef tailOn = lamp({0.55f, 0.02f, 0.02f, 1}, "TailLampOn", true);
  MaterialRef tailOff = lamp({0.3f, 0.04f, 0.04f, 1}, "TailLampOff", false);
  MaterialRef brakeOn = lamp({1, 0.05f, 0.05f, 1}, "BrakeLampOn", true);
  MaterialRef backOn = lamp({1, 1, 1, 1}, "ReversingLampOn", true);
  MaterialRef backOff = lamp({0.6f, 0.6f, 0.62f, 1}, "ReversingLampOff", false);
  MaterialRef arrowOn = lamp({1, 0.6f, 0.05f, 1}, "IndicatorOn", true);
  MaterialRef arrowOff = lamp({0.45f, 0.28f, 0.08f, 1}, "IndicatorOff", false);
};

SceneObject& child(SceneObject& parent, const std::string& name, const Vec3& at) {
  SceneObject& o = parent.scene().create(name, &parent);
  o.setLocalPosition(at);
  return o;
}

// A lamp's lens: a rounded pillow bulging out of the car's face (toward +z; rear lamps
// turn it round), unit-sized like the box it replaces.
MeshRef lens() {
  // Built on the first call and shared by the lamps of all cars. It must stay unit-sized, because
  // lampAt gives a lamp its real size through the object's scale.
  static const MeshRef shared = [] {
    const ShapeMesh::Loft l(ShapeMesh::Axis::Z, {{-0.5f, 0.5f, 0.5f, 0, 0, 4.0f}, {0.1f, 0.5f, 0.5f, 0, 0, 4.0f},
                                                 {0.5f, 0.42f, 0.36f, 0, 0, 3.0f}});
    auto m = std::make_shared<Mesh>(l.skin(20));
    m->markChanged();
    return m;
  }();
  return shared;
}

meshlight lampAt(SceneObject& root, const std::string& name, const Vec3& at, const Vec3& size, const MaterialRef& on,
                 const MaterialRef& off) {
  SceneObject& o = child(root, name, at);
  o.setLocalScale(size);
  if (at.z < 0) o.setLocalEulerAngles({0, 180, 0});
  auto& mv = o.add<MeshVisual>(lens(), off);
  return meshlight{name, false, &mv, on, off, 0};
}

// The glow: a soft additive disc one metre in front of the lamp, facing the way it shines.
void glowAt(SceneObject& group, const std::string& name, const Vec3& at, float yaw, const Rgba& color, float size) {
  // The yaw sits on the source, and the halo hangs one metre along the source's own +z. A yaw of
  // 180 therefore carries a tail glow out behind the car.
  SceneObject& source = child(group, name, at);
  source.setLocalEulerAngles({0, yaw, 0});
  SceneObject& halo = child(source, "Halo", {0, 0, 1});
  // A sphere squashed to a fifth along the shining direction: a 0.9 headlamp glow is 0.18 deep.
  halo.setLocalScale({size, size, size * 0.2f});
  MaterialRef m = MaterialRef::create(color, name + "Glow");
  m->shader = MaterialShader::Unlit;
  m->blend = BlendMode::Additive;
  m->mainTexture = Texture::softDisc(64);
  m->fog = false;
  m->renderQueue = 2;
  halo.add<MeshVisual>(Mesh::sphere(12, 8), m);
  auto& flare = source.add<LightFlare>();
  flare.flare = &halo;
}

void lampGroups(SceneObject& root, NewSystemLight& lights, const Vec3& body, const CarLampHeights& h) {
  const LampLooks l;
  // The 0.012 sinks a lens slightly into the body. On a 4.3 m sedan the centre lies at 2.162, and
  // a 0.04 deep lens spans 2.142 to 2.182 around the face at 2.15.
  const float front = body.z * 0.5f + 0.012f, back = -front;
  const float x = body.x * 0.5f - 0.28f, corner = body.x * 0.5f - 0.08f;
  for (float side : {-1.0f, 1.0f}) {
    const std::string s = side < 0 ? "Left" : "Right";
    lights.NormalLights.push_back(lampAt(root, "HeadLamp" + s, {side * x, h.front, front}, {0.36f, 0.14f, 0.04f}, l.headOn, l.headOff));
    meshlight tail = lampAt(root, "TailLamp" + s, {side * (x + 0.04f), h.rear, back}, {0.4f, 0.14f, 0.04f}, l.tailOn, l.tailOff);
    // Pushed before the changes below, so the normal list keeps the tail-lamp look while the brake
    // list gets the brighter one. Both records point at the same visual.
    lights.NormalLights.push_back(tail);
    tail.Overlap = true;  // the tail lamp brightens when braking
    tail.On = l.brakeOn;
    lights.BrakeLights.push_back(tail);
    // Set inward to clear the tail lamp: on a 1.8 m wide car this lens spans 0.32 to 0.44 from the
    // middle and the tail lamp starts at 0.46.
    lights.BackLights.push_back(
        lampAt(root, "ReversingLamp" + s, {side * (x - 0.24f), h.rear, back}, {0.12f, 0.1f, 0.035f}, l.backOn, l.backOff));
    auto& arrows = side < 0 ? lights.flashLeft : lights.flashRight;
    arrows.push_back(lampAt(root, "IndicatorFront" + s, {side * corner, h.front, front - 0.02f}, {0.1f, 0.08f, 0.06f}, l.arrowOn, l.arrowOff));
    arrows.push_back(lampAt(root, "IndicatorBack" + s, {side * corner, h.rear + 0.1f, back + 0.02f}, {0.1f, 0.08f, 0.06f}, l.arrowOn, l.arrowOff));
  }
  lights.BrakeLights.push_back(
      lampAt(root, "BrakeLampHigh", {0, h.bootTop + 0.03f, back + 0.05f}, {0.4f, 0.05f, 0.04f}, l.brakeOn, l.tailOff));
  // The two looks a released brake lamp can return to: the tail lamp burning or dark.
  lights.BrakeOFF_true = l.tailOn;
  lights.BrakeOFF_false = l.tailOff;
}

void plateLabel(SceneObject& root, Vehicle& car) {
  SceneObject* board = root.find("Plate");
  if (!board) return;
  WorldText* text = board->get<WorldText>();
  if (!text) return;
  // Replaces the 0.09 that the car template gave the text.
  text->size = 0.1f;
  auto& plate = board->add<Plate>();
  plate.car = &car;
  plate.text = text;
}

}  // namespace

void addCarLamps(SceneObject& root, Vehicle& car, const Vec3& body, const CarLampHeights& heights) {
  if (!car.Lights) car.Lights = &root.add<NewSystemLight>();
  NewSystemLight& lights = *car.Lights;
  lights.Car_ = &car;
  lampGroups(root, lights, body, heights);
  car.atvLights = true;

  // A car that already has a glow group keeps it and gains these glows; otherwise the group is
  // made at the root's origin.
  SceneObject& group = car.LightFlare ? *car.LightFlare : child(root, "LightFlare", {});
  const float front = body.z * 0.5f + 0.05f, back = -front;
  const float x = body.x * 0.5f - 0.28f;
  for (float side : {-1.0f, 1.0f}) {
    glowAt(group, side < 0 ? "HeadGlowLeft" : "HeadGlowRight", {side * x, heights.front, front}, 0, {1, 0.95f, 0.8f, 0.9f}, 0.9f);
    glowAt(group, side < 0 ? "TailGlowLeft" : "TailGlowRight", {side * x, heights.rear, back}, 180, {1, 0.1f, 0.05f, 0.6f}, 0.45f);
  }
  group.setActive(false);
  car.LightFlare = &group;
  plateLabel(root, car);
}
