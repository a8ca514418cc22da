#include "content/player/PlayerTemplate.h"

#include <string>

#include "content/anim/HumanoidControllers.h"
#include "content/anim/HumanoidLook.h"
#include "content/anim/HumanoidRig.h"
#include "content/anim/HumanoidRigBuilder.h"
#include "content/anim/RagdollParts.h"
#include "content/sounds/GameSounds.h"
#include "core/Resources.h"
#include "core/anim/AnimController.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "player/AnimationDamage.h"
#include "player/GetCombo.h"
#include "player/Player.h"
#include "player/PlayerJump.h"
#include "player/PlayerScaleCollision.h"
#include "player/PutPosition.h"
#include "player/PlayerBreak.h"

namespace {

// The body is modelled at ten times life size under a root scaled by 0.1, so the mover's
// resting radius of 3.21 is a 0.32 m capsule in the world.
constexpr float BodyScale = 0.1f;
constexpr float ModelHeight = 18.0f;  // 1.8 m after the scale

RigidBody& boxBone(SceneObject& bone, float mass, const Vec3& size, const Vec3& centre) {
  bone.add<CollisionShape>().setBox(size, centre);
  return ragdollBone(bone, mass);
}

RigidBody& limbBone(SceneObject& bone, float mass, float radius, float length) {
  bone.add<CollisionShape>().setCapsule(radius, length, 1, {0, -length * 0.5f, 0});
  return ragdollBone(bone, mass);
}

RigidBody& headBone(SceneObject& bone, float mass, float radius) {
  bone.add<CollisionShape>().setSphere(radius, {0, radius * 0.9f, 0});
  return ragdollBone(bone, mass);
}

void addRagdoll(Player& player, HumanoidRig& rig) {
  RigidBody& hips = boxBone(*rig.hips, 12, {3.4f, 1.8f, 2.0f}, {});
  RigidBody& spine = boxBone(*rig.spine, 14, {3.6f, 5.2f, 2.2f}, {0, 3.0f, 0});
  RigidBody& head = headBone(*rig.head, 5, 1.2f);
  RigidBody& leftArm = limbBone(*rig.leftArm, 4, 0.55f, 6.8f);
  RigidBody& rightArm = limbBone(*rig.rightArm, 4, 0.55f, 6.8f);
  RigidBody& leftLeg = limbBone(*rig.leftLeg, 8, 0.7f, 9.0f);
  RigidBody& rightLeg = limbBone(*rig.rightLeg, 8, 0.7f, 9.0f);
  ragdollJoints(rig, hips, spine);
  player.rigiddoll = {&hips, &spine, &head, &leftArm, &rightArm, &leftLeg, &rightLeg};
}

// A fist or foot volume for the attacks: 2.5 in the rig's scale is 0.25 m in the world.
SceneObject& hitVolume(SceneObject& anchor, SceneObject& owner, const char* name, int damage) {
  return blowVolume(anchor, owner, name, damage, 2.5f, 0.35f,
                    {GameSounds::get(GameSounds::Punch1), GameSounds::get(GameSounds::Punch2), GameSounds::get(GameSounds::Punch3),
                     GameSounds::get(GameSounds::Kick2)});
}

// A flat yellow disc over the head that marks the player on the map.
void addMapMarker(SceneObject& root) {
  SceneObject& marker = root.scene().create("MapMarker", &root);
  marker.setLocalPosition({0, 40, 0});
  marker.setLocalScale({40, 1, 40});
  auto paint = MaterialRef::create({1.0f, 0.85f, 0.1f, 1}, "MapMarker");
  paint->shader = MaterialShader::Unlit;
  marker.add<MeshVisual>(Mesh::cylinder(20), paint).layer = MapOnlyLayer;
}

// A standing jump lifts the real-size body about 1.2 m (v² = 2 × 7 m/s² × 1.2 m); a
// running take-off pushes off sooner. A hanging root is 0.65 m under a ledge's top (the
// city's ledges lie 0.3 m under it, their volumes 0.5 m thick), so the body hangs 1.4 m
// below it to keep the hands on the edge, and the climb sets it down on the top, 0.5 m in
// from the edge, where the climb pose ends.
constexpr float JumpImpulse = 4.1f;
constexpr float HangDrop = 1.4f;        // m
const Vec3 ClimbEnd{0.0f, 0.7f, 0.9f};  // m up and forward of the hanging root

// The attacks lunge and hold the stick; leaving one switches the fists off whatever
// happened; a hard landing holds the stick and the turning while the knees take it.
void addAttackHooks(AnimLayer& base) {
  const float lunge[] = {2.0f, 2.0f, 2.5f, 3.0f};  // m/s at the start of each attack
  for (int n = 1; n <= 4; ++n) {
    AnimState* attack = base.find("Attack" + std::to_string(n));
    const float force = lunge[n - 1];
    attack->hook<GetCombo>([force](GetCombo& h) {
      h.delay = 0.35f;
      h.force = force;
    });
    attack->hook<AnimationDamage>();
  }
  base.find("HardLanding")->hook<PlayerBreak>([](PlayerBreak& h) { h.time = 0.6f; });
}

std::shared_ptr<AnimControllerAsset> playerController() {
  auto asset = HumanoidControllers::player();
  AnimLayer& l = asset->layer("Base");
  addAttackHooks(l);
  l.find("Jump")->hook<PlayerJump>([](PlayerJump& h) {
    h.impulse = JumpImpulse;
    h.limt = 0.12f;
  });
  l.find("StartJump_Speed")->hook<PlayerJump>([](PlayerJump& h) {
    h.impulse = JumpImpulse;
    h.limt = 0.05f;
  });
  l.find("StartHold")->hook<PlayerScaleCollision>([](PlayerScaleCollision& h) { h.scale = 3.5f; });
  l.find("MoveUp")->hook<PutPosition>([](PutPosition& h) { h.rect = ClimbEnd; });
  // The jump's one-frame pulse must find a way to the jump from wherever a player stands
  // free to jump, or the take-off never comes and the jump never ends.
  for (const char* standing : {"HardLanding", "Fall", "exitingCar"})
    l.find(standing)->to("Jump").when("jump", AnimCondition::Mode::If).blend(0.1f);
  return asset;
}

SceneObject& buildPlayer(Scene& scene) {
  Scene::BuildScope scope(scene);
  SceneObject& root = scene.create("Player");
  root.setTag("Body");
  root.setLocalScale({BodyScale, BodyScale, BodyScale});

  // First child: what the cameras follow, at chest height.
  SceneObject& target = scene.create("CameraTarget", &root);
  target.setLocalPosition({0, 14.5f, 0});
  SceneObject& pivot = scene.create("ForwardCam", &root);
  pivot.setLocalPosition({0, 9.0f, 0});

  auto& mover = root.add<CharacterMover>();
  mover.setCapsule(3.21f, ModelHeight, 1, {0, ModelHeight * 0.5f, 0});
  mover.stepOffset = 0.35f;
  mover.slopeLimit = 50.0f;

  auto& ani = root.add<AnimController>(playerController());
  HumanoidLook look;
  look.height = ModelHeight;
  look.shirt = {0.8f, 0.3f, 0.15f, 1.0f};
  look.trousers = {0.15f, 0.18f, 0.3f, 1.0f};
  HumanoidRig& rig = HumanoidRigBuilder::build(root, look);
  HumanoidRigBuilder::forPlayer(rig);
  rig.hangDrop = HangDrop / BodyScale;  // the rig's ledge offsets are metres; this body is in tenths
  rig.climbEnd = ClimbEnd / BodyScale;
  for (Vec3& door : rig.doorFromSeat) door = door / BodyScale;

  auto& player = root.add<Player>();
  player.ani = &ani;
  player.ForwardCam = &pivot;
  player.life = 100.0f;
  player.protection = 50.0f;
  player.speed = 3.0f;
  addRagdoll(player, rig);
  player.objectDamageRightHand = &hitVolume(*rig.rightHand, root, "DamageRightHand", 2);
  player.objectDamageLefttHand = &hitVolume(*rig.leftHand, root, "DamageLeftHand", 2);
  player.objectDamageRightFoot = &hitVolume(*rig.rightFoot, root, "DamageRightFoot", 3);
  addMapMarker(root);
  return root;
}

}  // namespace

void registerPlayerTemplate() {
  if (!Resources::has(PlayerTemplatePath)) Resources::add(PlayerTemplatePath, buildPlayer);
}
