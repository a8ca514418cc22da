#include "content/pedestrians/PedestrianTemplates.h"

#include <string>
#include <vector>

#include "content/anim/FigureMeshes.h"
#include "content/anim/HumanoidControllers.h"
#include "content/anim/HumanoidLook.h"
#include "content/anim/HumanoidRig.h"
#include "content/anim/HumanoidRigBuilder.h"
#include "content/pedestrians/NpcBody.h"
#include "content/pedestrians/SkinnedBody.h"
#include "content/sounds/GameSounds.h"
#include "core/Resources.h"
#include "core/anim/AnimController.h"
#include "core/audio/AudioChannel.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/ConeTwistJoint.h"
#include "core/physics/RigidBody.h"
#include "core/render/DetailGroup.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/Texture.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/AutoDeactivate.h"
#include "pedestrians/CampVision.h"
#include "pedestrians/FixOlhar.h"
#include "pedestrians/IA.h"
#include "pedestrians/ObjectFear.h"
#include "player/ObjectDamage.h"
#include "pedestrians/activeDamage.h"
#include "player/EffectLife.h"

namespace {

// What a pedestrian carries in a hand.
enum class Carry { Bag, Phone, Umbrella, Parcel };

// Each pedestrian built from a template draws its looks from the template's lists, so the
// pool's copies of one template differ; the pool re-picks the shirt at each hand-out.
struct Townsperson {
  const char* name;
  float height;                // metres
  std::vector<Rgba> skins;
  std::vector<Rgba> trousers;
  std::vector<Rgba> shirts;    // the body material is drawn from these
  std::vector<Rgba> hairs;
  std::vector<int> hairStyles; // see HumanoidLook; -1 bald
  std::vector<float> builds;   // body widths
  int courage;
  float walk;                  // m/s on foot
  float run;                   // m/s fleeing
  int type;                    // animation set
  std::vector<Carry> carries;
};

// Walking speed is the push over the drag: v = push / (mass * drag). The body is light
// so the fighting steps, the backing off and the knock-back of a hit (pushes the logic
// gives in absolute amounts) carry it a fair way: about 0.75 m back from a blow.
constexpr float Mass = 2.0f;    // kg
constexpr float Drag = 5.0f;    // 1/s
constexpr float PushPerMetrePerSecond = Mass * Drag;

const Rgba Black{0.06f, 0.05f, 0.05f, 1}, DarkBrown{0.2f, 0.12f, 0.07f, 1}, Brown{0.38f, 0.24f, 0.13f, 1},
    Blond{0.78f, 0.64f, 0.38f, 1}, Auburn{0.48f, 0.2f, 0.1f, 1}, Grey{0.62f, 0.6f, 0.58f, 1};

const std::vector<Townsperson>& townspeople() {
  static const std::vector<Townsperson> all = {
      {"Walker1", 1.78f, {{0.85f, 0.66f, 0.52f, 1}, {0.76f, 0.56f, 0.42f, 1}},
       {{0.2f, 0.22f, 0.3f, 1}, {0.35f, 0.33f, 0.3f, 1}, {0.55f, 0.5f, 0.4f, 1}},
       {{0.25f, 0.4f, 0.7f, 1}, {0.7f, 0.7f, 0.72f, 1}, {0.15f, 0.45f, 0.3f, 1}},
       {DarkBrown, Brown, Black, Grey}, {0, 3, 0, -1}, {1.0f, 1.12f, 0.95f}, 30, 1.4f, 3.6f, 0, {Carry::Bag, Carry::Phone}},
      {"Walker2", 1.66f, {{0.62f, 0.45f, 0.34f, 1}, {0.9f, 0.72f, 0.6f, 1}},
       {{0.35f, 0.25f, 0.2f, 1}, {0.15f, 0.17f, 0.3f, 1}, {0.6f, 0.58f, 0.55f, 1}},
       {{0.8f, 0.25f, 0.35f, 1}, {0.9f, 0.8f, 0.3f, 1}, {0.95f, 0.95f, 0.95f, 1}},
       {Black, Auburn, Blond, DarkBrown}, {1, 2, 1, 0}, {0.88f, 0.92f}, 10, 1.25f, 3.3f, 1, {Carry::Umbrella, Carry::Bag}},
      {"Walker3", 1.86f, {{0.45f, 0.3f, 0.22f, 1}, {0.36f, 0.24f, 0.17f, 1}},
       {{0.1f, 0.1f, 0.12f, 1}, {0.25f, 0.3f, 0.4f, 1}, {0.3f, 0.25f, 0.18f, 1}},
       {{0.55f, 0.1f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.35f, 0.3f, 0.55f, 1}},
       {Black, Black, DarkBrown}, {3, 0, -1, 3}, {1.15f, 1.05f, 1.2f}, 70, 1.55f, 4.0f, 2, {Carry::Parcel}},
      {"Walker4", 1.72f, {{0.93f, 0.78f, 0.65f, 1}, {0.8f, 0.6f, 0.47f, 1}},
       {{0.45f, 0.4f, 0.3f, 1}, {0.2f, 0.25f, 0.35f, 1}, {0.12f, 0.12f, 0.14f, 1}},
       {{0.3f, 0.6f, 0.75f, 1}, {0.85f, 0.5f, 0.2f, 1}, {0.5f, 0.55f, 0.25f, 1}},
       {Blond, Brown, Grey, Auburn}, {0, 1, 2, 0}, {0.95f, 1.0f, 1.08f}, 50, 1.35f, 3.8f, 3, {Carry::Phone, Carry::Parcel}},
  };
  return all;
}

// The looks of the n-th pedestrian built: a fixed shuffle of the template's lists (not the
// game's random stream, so building a pool never changes what the game draws next).
HumanoidLook lookFor(const Townsperson& t, unsigned n) {
  auto pick = [n](const auto& list, unsigned salt) {
    unsigned h = (n + 1u) * 2654435761u ^ salt * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return list[h % list.size()];
  };
  HumanoidLook look;
  look.height = t.height;
  look.skin = pick(t.skins, 1);
  look.shirt = t.shirts.front();
  look.trousers = pick(t.trousers, 2);
  look.hair = pick(t.hairs, 3);
  look.hairStyle = pick(t.hairStyles, 4);
  look.build = pick(t.builds, 5);
  look.shoes = pick(std::vector<Rgba>{{0.1f, 0.08f, 0.07f, 1}, {0.35f, 0.2f, 0.1f, 1}, {0.85f, 0.85f, 0.82f, 1}}, 6);
  look.sleeves = false;  // the shirt is the torso's material, which the pool re-picks
  return look;
}

// Each hangs from the fingers: a parcel's top sits round the palm, gripped, not beside it.
SceneObject& carried(SceneObject& hand, Carry what) {
  Scene& scene = hand.scene();
  struct Shape {
    const char* name;
    MeshRef mesh;
    Vec3 size, at;
    Rgba colour;
  };
  const Shape s = what == Carry::Bag        ? Shape{"Bag", Mesh::box(), {0.12f, 0.3f, 0.35f}, {0, -0.16f, 0}, {0.35f, 0.2f, 0.1f, 1}}
                  : what == Carry::Phone    ? Shape{"Phone", Mesh::box(), {0.04f, 0.14f, 0.07f}, {0, -0.02f, 0.04f}, {0.05f, 0.05f, 0.06f, 1}}
                  : what == Carry::Umbrella ? Shape{"Umbrella", Mesh::cylinder(10), {0.05f, 0.45f, 0.05f}, {0, -0.3f, 0.05f}, {0.1f, 0.1f, 0.3f, 1}}
                                            : Shape{"Parcel", Mesh::box(), {0.22f, 0.2f, 0.26f}, {0, -0.19f, 0.02f}, {0.7f, 0.55f, 0.35f, 1}};
  SceneObject& o = scene.create(s.name, &hand);
  o.setLocalPosition(s.at);
  SceneObject& look = scene.create(std::string(s.name) + "Visual", &o);
  look.setLocalScale(s.size);
  look.add<MeshVisual>(s.mesh, MaterialRef::create(s.colour, s.name));
  o.add<CollisionShape>().setBox(s.size).isTrigger = true;
  auto& rb = o.add<RigidBody>();
  rb.mass = 1.0f;
  rb.isKinematic = true;
  rb.useGravity = false;
  auto& timer = o.add<AutoDeactivate>();
  timer.limt = 12.0f;
  timer.setEnabled(false);
  o.setActive(false);
  return o;
}

// The rig's bone visuals stand in for a skinned body: sleeves are bare, the torso takes
// the drawn shirt, and the lot shows only while the body object is active.
SceneObject& dressBody(HumanoidRig& rig, IA& ia, const Townsperson& t, const HumanoidLook& look,
                       std::vector<Ref<MeshVisual>>& detailed) {
  SceneObject* torso = nullptr;
  for (SceneObject* bone : {&*rig.hips, &*rig.spine, &*rig.head, &*rig.leftArm, &*rig.rightArm, &*rig.leftLeg,
                            &*rig.rightLeg, &*rig.leftHand, &*rig.rightHand, &*rig.leftFoot, &*rig.rightFoot})
    for (SceneObject* child : bone->children())
      if (MeshVisual* v = child->get<MeshVisual>()) {
        detailed.emplace_back(v);
        if (bone == rig.spine.get()) torso = child;
      }
  for (const Rgba& c : t.shirts) {
    ia.mat.push_back(MaterialRef::create(c, "PedestrianShirt"));
    // The colour of the simple body fades it (its alpha), so its colours are in its texture.
    MaterialRef low = MaterialRef::create(Rgba::white(), "PedestrianLow");
    FigureMeshes::paintPalette(*low, c, look.trousers, look.skin, look.hairStyle < 0 ? look.skin : look.hair);
    low->blend = BlendMode::Alpha;
    ia.matLow.push_back(low);
  }
  ia.IndexMatBody = 0;
  auto& skinned = torso->add<SkinnedBody>();
  for (const Ref<MeshVisual>& v : detailed)
    if (&v->object() != torso) skinned.visuals.push_back(v);
  return *torso;
}

// One mesh for the whole figure, riding the chest so it lies down with the ragdoll.
SceneObject& simpleBody(HumanoidRig& rig, const HumanoidLook& look, float k) {
  SceneObject& low = rig.spine->scene().create("BodyLow", &*rig.spine);
  low.setLocalPosition(Vec3{0, -1.0f, 0} * k);  // the figure's feet, from the spine's base
  low.setLocalScale(Vec3{k * look.build, k, k * look.build});
  low.add<MeshVisual>(FigureMeshes::get().nearerFarFigure, MaterialRef::create({1, 1, 1, 1}, "PedestrianLow"));
  return low;
}

void addVision(SceneObject& root, IA& ia) {
  SceneObject& eyes = root.scene().create("Vision", &root);
  // It looks for people (bodies, movers, a standing person's volume) only: the street
  // and other walkers' eyes never make a pair with it, so a crowd costs each walker the same.
  auto& view = eyes.add<CollisionShape>().setBox({5.0f, 1.3f, 8.0f}, {0, 1.25f, 4.5f});
  view.isTrigger = true;
  view.sees = SeesBodies | SeesMovers | SeesTriggers;
  view.sensor = true;
  auto& vision = eyes.add<CampVision>();
  vision.pai = &ia;
  vision.timeCheck = 4.0f;  // a first noticing soon after it appears
}

std::shared_ptr<AnimControllerAsset> pedestrianController() {
  auto asset = HumanoidControllers::pedestrian();
  AnimLayer& base = asset->layer("Base");
  base.find("Punch")->hook<activeDamage>([](activeDamage& h) {
    h.Type = activeDamage::type::rightHand;
    h.time_max = 0.3f;
  });
  base.find("Kick")->hook<activeDamage>([](activeDamage& h) {
    h.Type = activeDamage::type::leftFoot;
    h.time_max = 0.35f;
  });
  return asset;
}

SceneObject& buildPedestrian(Scene& scene, const Townsperson& t) {
  Scene::BuildScope scope(scene);
  SceneObject& root = scene.create(t.name);
  root.setTag("NPC");
  auto& ani = root.add<AnimController>(pedestrianController());
  auto& rb = root.add<RigidBody>();
  rb.mass = Mass;
  rb.drag = Drag;
  rb.angularDrag = 5.0f;
  rb.freezeRotation = true;
  auto& capsule = root.add<CollisionShape>();
  capsule.setCapsule(0.3f, t.height, 1, {0, t.height * 0.5f, 0});
  capsule.friction = 0.0f;
  auto& agent = root.add<NavAgent>();
  agent.radius = 0.3f;
  agent.height = t.height;
  agent.setEnabled(false);
  auto& voice = root.add<AudioChannel>();
  voice.minDistance = 3.0f;
  auto& lod = root.add<DetailGroup>();

  static unsigned built = 0;
  const HumanoidLook look = lookFor(t, built++);
  HumanoidRig& rig = HumanoidRigBuilder::build(root, look);
  HumanoidRigBuilder::forPedestrian(rig);
  const float k = t.height / 1.8f;

  auto& ia = root.add<IA>();
  ia.ani = &ani;
  ia.life = 7.0f;
  ia.courage = t.courage;
  ia.TypeNPC = t.type;
  ia.speed = t.walk * PushPerMetrePerSecond;
  ia.speedRun = t.run * PushPerMetrePerSecond;
  ia.speedMAX = 3.2f;
  ia.AgentSpeed = t.walk / 0.06f;
  ia.AgentSpeedRun = t.run / 0.06f;
  ia.AgentSpeedMax = 3.2f;
  ia.soundAttack = GameSounds::get(t.type % 2 == 0 ? GameSounds::CryFear1 : GameSounds::CryFear2);
  ia.soundDead = GameSounds::get(t.type % 2 == 0 ? GameSounds::CryDeath1 : GameSounds::CryDeath2);
  ia.Hips = rig.hips;
  ia.rigiddoll = addRagdoll(rig, k);
  ia.objectDamageHand = &hitVolume(*rig.rightHand, root, "DamageRightHand", 15);
  ia.objectDamageLeftFoot = &hitVolume(*rig.leftFoot, root, "DamageLeftFoot", 20);
  for (Carry c : t.carries) ia.Objects.emplace_back(&carried(c == Carry::Bag || c == Carry::Umbrella ? *rig.leftHand : *rig.rightHand, c));

  std::vector<Ref<MeshVisual>> detailed;
  ia.body = &dressBody(rig, ia, t, look, detailed);
  ia.bodyLow = &simpleBody(rig, look, k);
  lod.levels = {{22.0f, detailed}, {70.0f, {ia.bodyLow->get<MeshVisual>()}}};

  auto& head = rig.head->add<FixOlhar>();
  head.dad = &ia;
  head.lol = &root;
  addVision(root, ia);
  return root;
}

SceneObject& buildFear(Scene& scene) {
  SceneObject& o = scene.create("Fear");
  o.add<ObjectFear>().limt = 12.0f;
  o.add<EffectLife>().seconds = 1.0f;
  return o;
}

SceneObject& buildBlood(Scene& scene) {
  SceneObject& o = scene.create("sangue");
  auto& blood = o.add<ParticleEmitter>();
  blood.applyPreset(ParticlePreset::Blood);
  blood.burst = 24;
  o.add<EffectLife>().seconds = 1.5f;
  return o;
}

}  // namespace

std::vector<std::string> pedestrianTemplateNames() {
  std::vector<std::string> names;
  for (const Townsperson& t : townspeople()) names.emplace_back(t.name);
  return names;
}

void registerPedestrianTemplates() {
  for (const Townsperson& t : townspeople()) {
    const std::string path = std::string("Npc/") + t.name;
    if (!Resources::has(path)) Resources::add(path, [&t](Scene& scene) -> SceneObject& { return buildPedestrian(scene, t); });
  }
  if (!Resources::has("Fear")) Resources::add("Fear", buildFear);
  if (!Resources::has("sangue")) Resources::add("sangue", buildBlood);
}
