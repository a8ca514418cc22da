/*
 * Registers one template for each entry of a fixed table of toughs, and assembles the enemy only
 * when a template is used. The build starts with the root's mover, animation and audio, then makes
 * the humanoid rig, because the cap, ragdoll, hit volumes, bottle and jacket all hang on its
 * bones. The Enemy component is added after that and receives pointers to the parts, which makes
 * buildTough the place where everything is wired together.
 */
#include "content/pedestrians/EnemyTemplates.h"

#include <string>
#include <vector>

#include "content/anim/HumanoidControllers.h"
#include "content/anim/HumanoidLook.h"
#include "content/anim/HumanoidRig.h"
#include "content/anim/HumanoidRigBuilder.h"
#include "content/pedestrians/NpcBody.h"
#include "content/pedestrians/PedestrianTemplates.h"
#include "content/sounds/GameSounds.h"
#include "core/Resources.h"
#include "core/anim/AnimController.h"
#include "core/audio/AudioChannel.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/Texture.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/Enemy.h"
#include "pedestrians/activeDamage.h"
#include "world/AutoDestroy.h"

namespace {

// The city's toughs: dark jackets and caps, where the townspeople wear bright shirts.
struct Tough {
  const char* name;
  float height;  // metres
  Rgba skin, jacket, trousers, cap;
  int courage;
  float life;
  float walk, run;  // m/s
};

const std::vector<Tough>& toughs() {
  // The table must be static: the registered factories keep references to its entries long after
  // registration has returned.
  static const std::vector<Tough> all = {
      {"Thug", 1.84f, {0.78f, 0.58f, 0.45f, 1}, {0.09f, 0.09f, 0.11f, 1}, {0.12f, 0.12f, 0.14f, 1},
       {0.55f, 0.08f, 0.08f, 1}, 80, 30.0f, 1.3f, 4.2f},
      {"Bruiser", 1.9f, {0.5f, 0.34f, 0.25f, 1}, {0.16f, 0.2f, 0.14f, 1}, {0.06f, 0.06f, 0.07f, 1},
       {0.05f, 0.05f, 0.05f, 1}, 95, 40.0f, 1.2f, 3.9f},
  };
  return all;
}

std::shared_ptr<AnimControllerAsset> enemyController() {
  auto asset = HumanoidControllers::enemy();
  AnimLayer& base = asset->layer("Base");
  // The hooks tell each attack state which limb deals the damage and its time_max. The result of
  // find is used unchecked, so the controller's "Base" layer must keep states named "Punch" and
  // "Kick".
  base.find("Punch")->hook<activeDamage>([](activeDamage& h) {
    h.Type = activeDamage::type::rightHand;
    h.time_max = 0.3f;
  });
  base.find("Kick")->hook<activeDamage>([](activeDamage& h) {
    h.Type = activeDamage::type::rightFoot;
    h.time_max = 0.35f;
  });
  return asset;
}

// The offsets and sizes are written for a 1.8 m body and scaled by k, about 1.02 for the Thug and
// 1.06 for the Bruiser. The cylinder is the crown, and the thin box set forward in z is the peak.
void addCap(HumanoidRig& rig, const Tough& t, float k) {
  MaterialRef cap = MaterialRef::create(t.cap, "EnemyCap");
  HumanoidRigBuilder::attachVisual(*rig.head, Mesh::cylinder(12), Vec3{0, 0.25f, 0.0f} * k, Vec3{0.235f, 0.05f, 0.245f} * k, cap);
  HumanoidRigBuilder::attachVisual(*rig.head, Mesh::box(), Vec3{0, 0.22f, 0.14f} * k, Vec3{0.2f, 0.02f, 0.12f} * k, cap);
}

// Every visual of the bones: what goes at seven seconds after death.
std::vector<Ref<SceneObject>> detailedMeshes(HumanoidRig& rig) {
  std::vector<Ref<SceneObject>> meshes;
  for (SceneObject* bone : {&*rig.hips, &*rig.spine, &*rig.head, &*rig.leftArm, &*rig.rightArm, &*rig.leftLeg,
                            &*rig.rightLeg, &*rig.leftHand, &*rig.rightHand, &*rig.leftFoot, &*rig.rightFoot})
    for (SceneObject* child : bone->children())
      if (child->get<MeshVisual>()) meshes.emplace_back(child);
  return meshes;
}

// The jacket's shell is the simple mesh: its colour's alpha fades it, so the jacket's
// colour is in its texture.
MeshVisual& jacketShell(HumanoidRig& rig, const Tough& t, float k) {
  SceneObject& shell = rig.spine->scene().create("Jacket", &*rig.spine);
  shell.setLocalPosition(Vec3{0, 0.3f, 0} * k);
  shell.setLocalScale(Vec3{0.42f, 0.29f, 0.26f} * k);
  // The material is white so that fading its alpha leaves the texture's jacket colour unchanged.
  MaterialRef m = MaterialRef::create(Rgba::white(), "EnemyJacket");
  m->mainTexture = Texture::solid(t.jacket);
  m->blend = BlendMode::Alpha;
  return shell.add<MeshVisual>(Mesh::capsule(10, 4), m);
}

// A bottle in the left hand, dropped at the first blow.
SceneObject& bottle(SceneObject& hand) {
  Scene& scene = hand.scene();
  SceneObject& o = scene.create("Bottle", &hand);
  o.setLocalPosition({0, -0.08f, 0.03f});
  SceneObject& look = scene.create("BottleVisual", &o);
  // The scale is on a separate visual child, so it does not also shrink the collision box on the
  // parent. With a cylinder 2 high, 0.12 gives the same 0.24 height as the box.
  look.setLocalScale({0.07f, 0.12f, 0.07f});
  look.add<MeshVisual>(Mesh::cylinder(10), MaterialRef::create({0.15f, 0.35f, 0.15f, 1}, "Bottle"));
  o.add<CollisionShape>().setBox({0.07f, 0.24f, 0.07f}).isTrigger = true;
  auto& rb = o.add<RigidBody>();
  rb.mass = 0.5f;
  // While held, the bottle is kinematic, weightless and a trigger, so it follows the hand and
  // pushes nothing. Dropping it means changing these settings.
  rb.isKinematic = true;
  rb.useGravity = false;
  auto& gone = o.add<AutoDestroy>();
  gone.limt = 12.0f;
  // The removal timer starts disabled, since otherwise the bottle could vanish from the hand; it
  // has to be enabled when the bottle is let go.
  gone.setEnabled(false);
  return o;
}

// The guide walks the navmesh a step ahead; its marker shows nothing in the city.
SceneObject& guide(SceneObject& root, const Tough& t) {
  SceneObject& g = root.scene().create("EnemyGuide", &root);
  g.setLocalPosition({0, 0, 1});
  auto& agent = g.add<NavAgent>();
  agent.radius = 0.2f;
  agent.height = t.height;
  // The guide moves at twice the walking speed, 2.6 m/s for the Thug's 1.3, so it can keep ahead
  // of the body that walks after it.
  agent.speed = 2.0f * t.walk;
  agent.acceleration = 30.0f;
  MaterialRef clear = MaterialRef::create({1, 1, 1, 0}, "EnemyGuide");
  clear->blend = BlendMode::Alpha;
  g.setLocalScale({0.2f, 0.01f, 0.2f});
  g.add<MeshVisual>(Mesh::cylinder(8), clear);
  return g;
}

SceneObject& buildTough(Scene& scene, const Tough& t) {
  Scene::BuildScope scope(scene);
  SceneObject& root = scene.create(t.name);
  root.setTag("NPC");
  auto& mover = root.add<CharacterMover>();
  // The capsule's centre is at half the height, 0.92 m for the Thug, which puts the root's origin
  // at the feet.
  mover.setCapsule(0.3f, t.height, 1, {0, t.height * 0.5f, 0});
  mover.stepOffset = 0.3f;
  auto& ani = root.add<AnimController>(enemyController());
  root.add<AudioChannel>().minDistance = 3.0f;

  HumanoidLook look;
  look.height = t.height;
  look.skin = t.skin;
  look.shirt = t.jacket;
  look.trousers = t.trousers;
  HumanoidRig& rig = HumanoidRigBuilder::build(root, look);
  HumanoidRigBuilder::forEnemy(rig);
  // The body parts below are measured for a 1.8 m figure, so this one factor fits them to the
  // tough's height.
  const float k = t.height / 1.8f;
  addCap(rig, t, k);

  auto& enemy = root.add<Enemy>();
  enemy.aniEnemy = &ani;
  enemy.soundAttack = GameSounds::get(GameSounds::CryFear2);
  enemy.soundDead = GameSounds::get(GameSounds::CryDeath2);
  enemy.rigiddoll = addRagdoll(rig, k);
  enemy.speed = t.walk;
  enemy.speed_run = t.run;
  enemy.life = t.life;
  enemy.courage = t.courage;
  enemy.body = rig.hips;
  enemy.objectDamageHand = &hitVolume(*rig.rightHand, root, "DamageRightHand", 12);
  enemy.objectDamageRightFoot = &hitVolume(*rig.rightFoot, root, "DamageRightFoot", 16);
  enemy.Objects = {&bottle(*rig.leftHand)};
  // This must run after addCap and before jacketShell. The cap then belongs to the detailed
  // meshes, while the jacket, also a visual directly under the spine, stays out and serves only as
  // the low mesh. The bottle is not collected either, because its visual is one level deeper.
  enemy.Mesh = detailedMeshes(rig);
  enemy.MeshLowPoly = &jacketShell(rig, t, k);
  enemy.corLow = {1, 1, 1, 0};  // fades in as it comes into range
  enemy.consc = &guide(root, t);
  return root;
}

}  // namespace

// The names are built exactly as in registerEnemyTemplates, so each can be used as a template path
// once that has run.
std::vector<std::string> enemyTemplateNames() {
  std::vector<std::string> names;
  for (const Tough& t : toughs()) names.push_back(std::string("Enemy/") + t.name);
  return names;
}

void registerEnemyTemplates() {
  registerPedestrianTemplates();  // the "Fear" a death leaves and the blood splash
  for (const Tough& t : toughs()) {
    const std::string path = std::string("Enemy/") + t.name;
    // The check makes repeated calls harmless. The lambda holds a reference into the static table,
    // not a copy of the entry.
    if (!Resources::has(path)) Resources::add(path, [&t](Scene& scene) -> SceneObject& { return buildTough(scene, t); });
  }
}
