/*
 * Fits a car whose collider, lamps and cabin already stand with what can break on it. addCarDamage
 * makes matching lists of intact and wrecked paint, gives the root its own body renderer, then
 * adds the panels, a trigger volume for each, and the SystemDamageVehicle that holds parts,
 * sounds, glass and smoke. partPlans derives the places from the car's boxes, so they follow the
 * model's size. Order matters: lamps are looked up by name, and the car's own shapes are listed
 * after the last panel exists. registerBloodSplash stands apart and adds a particle template.
 */
#include "content/vehicles/CarDamage.h"

#include <string>

#include "content/city/MeshBatch.h"
#include "content/sounds/GameSounds.h"
#include "core/Resources.h"
#include "core/audio/AudioChannel.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/HingeJoint.h"
#include "core/physics/RigidBody.h"
#include "core/render/Material.h"
#include "core/render/MaterialRef.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/Texture.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "vehicles/DamageVehicle.h"
#include "vehicles/ObjDanoVehicle.h"
#include "vehicles/SystemDamageVehicle.h"
#include "vehicles/Vehicle.h"
#include "world/AutoDestroy.h"
#include "player/EffectLife.h"

namespace {
constexpr float Reach = 0.35f;          // m a part's volume stands out of the body
constexpr float PanelLife = 6.0f;       // s a fallen panel lies in the street
constexpr float PanelMass = 12.0f;      // kg
constexpr float HitMargin = 0.3f;       // m the people hit volume stands out of the body
constexpr const char* BloodSplash = "sangue2";

SceneObject& child(SceneObject& parent, const std::string& name, const Vec3& at) {
  SceneObject& o = parent.scene().create(name, &parent);
  o.setLocalPosition(at);
  return o;
}

MaterialRef paint(const Rgba& c, const char* name) {
  MaterialRef m = MaterialRef::create(c, name);
  m->specular = 0.5f;
  m->reflectivity = 0.15f;
  return m;
}

// Dented paint: darker, dull and scuffed.
MaterialRef dented(const Rgba& c, const TextureRef& scuffs) {
  // A channel of 0.75 becomes 0.4625 and one of 0 becomes 0.05, so even black paint changes a
  // little when dented.
  MaterialRef m = MaterialRef::create({c.r * 0.55f + 0.05f, c.g * 0.55f + 0.05f, c.b * 0.55f + 0.05f, 1}, "CarPaintDented");
  m->specular = 0.05f;
  m->mainTexture = scuffs;
  m->mainTextureScale = {2, 2};
  return m;
}

// The two lists run in step: one index gives a colour and its wrecked twin.
struct Paints {
  std::vector<MaterialRef> normal, destroyed;
};

Paints paintSet(const std::vector<Rgba>& colors, const TextureRef& scuffs) {
  Paints p;
  for (const Rgba& c : colors) {
    p.normal.push_back(paint(c, "CarPaint"));
    p.destroyed.push_back(dented(c, scuffs));
  }
  return p;
}

// The lower body as the root's own renderer, so its paint slot belongs to the body that collides.
void bodyOnRoot(SceneObject& root, const CarBodyShape& s, const MaterialRef& first) {
  MeshBatch batch;
  const auto unit = Mesh::box();  // the batch keeps a pointer to it until it builds
  batch.add(*unit, {0, s.lift, 0}, Quat::identity(), s.body);
  root.add<MeshVisual>(std::make_shared<Mesh>(batch.build()), first);
  // The box child fills the same space as the root's new mesh; with both active the body would be
  // drawn twice.
  if (SceneObject* old = root.find("Body")) old->setActive(false);
}

// A panel is a unit box scaled to `size`, so a hinge anchor of 0.5 or -0.5 lies on one of its
// faces, whatever the car's size.
struct PartPlan {
  const char* name;
  Vec3 at, size;         // the panel, local to the root
  Vec3 volumeAt, volume; // its damage volume
  Vec3 hinge, axis;      // anchor on the unit panel, hinge axis
  const char* glass;     // lamp in it, or null
  bool painted;          // body colour (else black trim)
};

std::vector<PartPlan> partPlans(const CarBodyShape& s) {
  const Vec3 b = s.body;
  // For the sedan (body 1.8 x 0.6 x 4.3, lift 0.35) top is 0.65, front 2.15, side 0.9 and low 0.2.
  // That makes tall 0.8, so the damage volumes span heights 0.2 to 1.0.
  const float top = s.lift + b.y * 0.5f, front = b.z * 0.5f, side = b.x * 0.5f;
  const float low = s.lift - b.y * 0.5f + 0.15f;  // volumes stay clear of the road
  const float tall = top + Reach - low;
  const float wing = b.z * 0.22f, bonnet = b.z * 0.28f, doorZ = s.cabinShift + 0.2f, door = b.z * 0.26f;
  const float boot = b.z * 0.2f;
  // The order here becomes the order of the damage's Fragment list, so the four front parts must
  // stay first. The names are also keys: the rounded skins are chosen by them. Volumes stick out
  // past the body to be touched before it; the sedan's front bumper volume runs from z 2.0 to
  // 2.65, with the body ending at 2.15. Doors hinge at their front edge, wings and bonnet at their
  // rear edge, bumpers along their top.
  return {
      {"PanelBumperFront", {0, s.lift - 0.26f, front + 0.02f}, {b.x, 0.16f, 0.14f},
       {0, low + tall * 0.5f, front + Reach * 0.5f}, {b.x - 0.1f, tall, Reach + 0.3f}, {0, 0.5f, 0}, {1, 0, 0}, nullptr, false},
      {"PanelBonnet", {0, top + 0.02f, front - bonnet * 0.5f}, {b.x - 0.12f, 0.04f, bonnet},
       {0, low + tall * 0.5f, front - bonnet * 0.5f + Reach}, {b.x - 0.3f, tall, bonnet + Reach}, {0, 0, -0.5f}, {1, 0, 0}, nullptr, true},
      {"PanelWingLeft", {-side - 0.02f, s.lift + 0.05f, front - wing * 0.5f}, {0.04f, b.y * 0.7f, wing},
       {-side + 0.25f, low + tall * 0.5f, front - wing * 0.5f + Reach}, {0.6f, tall, wing + Reach}, {0, 0, -0.5f}, {0, 1, 0}, "HeadLampLeft", true},
      {"PanelWingRight", {side + 0.02f, s.lift + 0.05f, front - wing * 0.5f}, {0.04f, b.y * 0.7f, wing},
       {side - 0.25f, low + tall * 0.5f, front - wing * 0.5f + Reach}, {0.6f, tall, wing + Reach}, {0, 0, -0.5f}, {0, 1, 0}, "HeadLampRight", true},
      {"PanelDoorLeft", {-side - 0.02f, s.lift + 0.05f, doorZ}, {0.04f, b.y * 0.75f, door},
       {-side - Reach * 0.5f, low + tall * 0.5f, doorZ}, {Reach + 0.2f, tall, door}, {0, 0, 0.5f}, {0, 1, 0}, nullptr, true},
      {"PanelDoorRight", {side + 0.02f, s.lift + 0.05f, doorZ}, {0.04f, b.y * 0.75f, door},
       {side + Reach * 0.5f, low + tall * 0.5f, doorZ}, {Reach + 0.2f, tall, door}, {0, 0, 0.5f}, {0, 1, 0}, nullptr, true},
      {"PanelBoot", {0, top + 0.02f, -front + boot * 0.5f}, {b.x - 0.12f, 0.04f, boot},
       {0, low + tall * 0.5f, -front + boot * 0.5f - Reach}, {b.x - 0.3f, tall, boot + Reach}, {0, 0, 0.5f}, {1, 0, 0}, "TailLampLeft", true},
      {"PanelBumperBack", {0, s.lift - 0.26f, -front - 0.02f}, {b.x, 0.16f, 0.14f},
       {0, low + tall * 0.5f, -front - Reach * 0.5f}, {b.x - 0.1f, tall, Reach + 0.3f}, {0, 0.5f, 0}, {1, 0, 0}, nullptr, false},
  };
}

// The car's own volumes and bodies never count as something a part touches.
std::vector<Ref<CollisionShape>> ownVolumes(SceneObject& root) {
  std::vector<Ref<CollisionShape>> out;
  // Part volumes are left out because they carry ObjDanoVehicle themselves. The panels' colliders
  // are not filtered out, since that component sits on the volume and not on the panel.
  for (CollisionShape* c : root.getAllInChildren<CollisionShape>(true))
    if (!c->object().get<ObjDanoVehicle>()) out.emplace_back(c);
  return out;
}

// Makes two children of the root: the visible panel, at first held still with its collider and
// timer off, and the trigger volume whose ObjDanoVehicle points back at it.
ObjDanoVehicle& makePart(SceneObject& root, Vehicle& car, const PartPlan& p, const Paints& paints, const Paints& trim,
                         const MaterialRef& brokenGlass) {
  SceneObject& panel = child(root, p.name, p.at);
  panel.setLocalScale(p.size);
  panel.add<MeshVisual>(Mesh::box(), (p.painted ? paints : trim).normal[0]);
  auto& body = panel.add<RigidBody>();
  body.mass = PanelMass;
  // Kinematic while attached, or gravity would pull the panel about from the first step.
  body.isKinematic = true;
  body.angularDrag = 0.8f;
  auto& collider = panel.add<CollisionShape>().setBox({1, 1, 1});
  // Off at first, because panels touch or overlap the body's box: the front bumper's reaches 5 cm
  // into it.
  collider.setEnabled(false);
  auto& hinge = panel.add<HingeJoint>();
  hinge.anchor = p.hinge;
  hinge.axis = p.axis;
  hinge.useLimits = true;
  hinge.minAngle = -35;  // a hanging panel flaps; it never reaches the road
  hinge.maxAngle = 35;
  auto& fade = panel.add<AutoDestroy>();
  fade.limt = PanelLife;
  // PanelLife is meant for a fallen panel, so the timer must not run on an attached one.
  fade.setEnabled(false);

  // A child of the root and not of the panel, so it is free of the panel's scale and stays put on
  // the car when the panel swings.
  SceneObject& volume = child(root, std::string(p.name) + "Damage", p.volumeAt);
  volume.setTag("FalseCollision");  // another car's sensors, doors and panels pass over it
  volume.add<CollisionShape>().setBox(p.volume).setTrigger(true);
  auto& part = volume.add<ObjDanoVehicle>();
  part.stages = {ObjDanoVehicle::Norm, ObjDanoVehicle::Kneaded, ObjDanoVehicle::Swinging, ObjDanoVehicle::Loose};
  part._object = &panel;
  // Needs the lamps on the root already, which is why buildCar calls addCarLamps before
  // addCarDamage.
  if (p.glass) part._glass = root.find(p.glass);
  part.Normal = (p.painted ? paints : trim).normal;
  part.Destroyed = (p.painted ? paints : trim).destroyed;
  part.vehicle = &car;
  part.BrokenGlass = brokenGlass;
  return part;
}

SceneObject& smokeOn(SceneObject& root, const CarBodyShape& s) {
  SceneObject& smoke = child(root, "Smoke", {0, s.lift + s.body.y * 0.5f + 0.1f, s.body.z * 0.35f});
  auto& e = smoke.add<ParticleEmitter>();
  // At 14 a second living 2.5 s each, about 35 puffs are in the air at once.
  e.rate = 14;
  e.lifetime = 2.5f;
  e.speed = 0.3f;
  e.spread = 60;
  e.velocity = {0, 1.3f, 0};  // rises whichever way the car faces
  e.gravity = -0.05f;
  e.drag = 0.3f;
  e.startSize = 0.35f;
  e.endSize = 1.6f;
  e.startColor = {0.22f, 0.22f, 0.22f, 0.75f};
  e.endColor = {0.45f, 0.45f, 0.45f, 0};
  e.texture = Texture::softDisc(64);
  // An intact car carries its smoke switched off.
  smoke.setActive(false);
  return smoke;
}

// Sets no clip; the caller keeps the channel beside its own list of sounds.
AudioChannel& channel(SceneObject& root, const char* name, float volume) {
  auto& a = child(root, name, {0, 0.5f, 0}).add<AudioChannel>();
  a.volume = volume;
  a.minDistance = 4.0f;
  a.maxDistance = 70.0f;
  return a;
}

void hitVolume(SceneObject& root, const CarBodyShape& s) {
  SceneObject& o = child(root, "HitVolume", {0, s.lift + 0.3f, 0});
  o.setTag("FalseCollision");  // not an obstacle for sensors, doors or panels
  // The margin counts twice as the box takes full extents. A sedan's is 2.4 x 1.4 x 4.9, from 0.05
  // below the root to 1.35 above.
  o.add<CollisionShape>().setBox({s.body.x + HitMargin * 2, s.body.y + 0.8f, s.body.z + HitMargin * 2}).setTrigger(true);
  auto& hit = o.add<DamageVehicle>();
  hit.Me = &root;
  hit.S = &channel(root, "HitSound", 1.0f);
  hit.sound = {GameSounds::get(GameSounds::Punch2), GameSounds::get(GameSounds::CarCrash2)};
}

}  // namespace

// `paints` must not be empty: the first entry is put on the body and on the painted panels.
void addCarDamage(SceneObject& root, Vehicle& car, const CarBodyShape& shape, const std::vector<Rgba>& paints) {
  const TextureRef scuffs = Texture::checker(32, 5, {1, 1, 1, 1}, {0.7f, 0.68f, 0.66f, 1});
  const Paints body = paintSet(paints, scuffs);
  // As many trim entries as there are paints, so a colour index that fits the body also fits the
  // bumpers.
  const Paints trim = paintSet(std::vector<Rgba>(paints.size(), Rgba{0.08f, 0.08f, 0.08f, 1}), scuffs);
  bodyOnRoot(root, shape, body.normal[0]);
  hitVolume(root, shape);

  MaterialRef brokenGlass = MaterialRef::create({0.85f, 0.88f, 0.9f, 1}, "BrokenLampGlass");
  brokenGlass->mainTexture = Texture::checker(32, 6, {0.95f, 0.95f, 0.95f, 1}, {0.35f, 0.35f, 0.38f, 1});
  auto& damage = root.add<SystemDamageVehicle>();
  for (const PartPlan& p : partPlans(shape)) damage.Fragment.emplace_back(&makePart(root, car, p, body, trim, brokenGlass));
  // Taken after the loop, so that the first part also ignores the panels made after it.
  const std::vector<Ref<CollisionShape>> own = ownVolumes(root);
  for (const Ref<ObjDanoVehicle>& part : damage.Fragment) part->ignoreCollision = own;

  // Falls back to the root's body when the car has not noted its own yet.
  damage.rb = car.rb ? car.rb : root.get<RigidBody>();
  damage.som = &channel(root, "ImpactSound", 1.0f);
  damage.sons = {GameSounds::get(GameSounds::CarCrash1), GameSounds::get(GameSounds::CarCrash2),
                 GameSounds::get(GameSounds::GlassBreak)};
  damage.Normal = body.normal;
  damage.Destroyed = body.destroyed;
  damage.vehicle = &car;
  damage.MatColor = 0;
  if (SceneObject* cabin = root.find("Cabin")) damage.glass.emplace_back(cabin);
  damage.MatGlassDestroyed = MaterialRef::create({0.55f, 0.58f, 0.6f, 1}, "CarGlassWrecked");
  damage.MatGlassDestroyed->mainTexture = brokenGlass->mainTexture;
  damage.smoke = &smokeOn(root, shape);
}

void registerBloodSplash() {
  // Makes repeated calls harmless: the first registration stays.
  if (Resources::has(BloodSplash)) return;
  Resources::add(BloodSplash, [](Scene& scene) -> SceneObject& {
    Scene::BuildScope scope(scene);
    SceneObject& o = scene.create("BloodSplash");
    auto& e = o.add<ParticleEmitter>();
    // No steady stream: the 40 drops leave in a single burst.
    e.rate = 0;
    e.burst = 40;
    e.lifetime = 0.8f;
    e.speed = 3.0f;
    e.spread = 70;
    e.gravity = 1.0f;
    e.startSize = 0.12f;
    e.endSize = 0.05f;
    e.startColor = {0.6f, 0.02f, 0.02f, 1};
    e.endColor = {0.35f, 0.0f, 0.0f, 0};
    // Longer than the drops' 0.8 s, so the object outlasts what it shows.
    o.add<EffectLife>().seconds = 2.0f;
    return o;
  });
}
