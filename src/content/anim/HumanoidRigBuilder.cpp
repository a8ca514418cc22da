/*
 * Creates a humanoid's bone hierarchy under a root, optionally dresses it in meshes, and adds the
 * rig that will pose it. One factor, the look's height over 1.8, scales every bone offset and
 * visual alike. The presets then point a built rig at the parameters of a particular controller;
 * each writes only some of the fields, so they are meant for a fresh rig rather than for switching
 * one preset to another.
 */
#include "content/anim/HumanoidRigBuilder.h"

#include "content/anim/FigureMeshes.h"
#include "content/anim/HumanoidRig.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

namespace {

// Proportions of a 1.8 m body, in metres; the builder scales them to the look's height.
constexpr float kHipsHeight = 0.95f;
constexpr float kHipWidth = 0.1f;
// The leg joint sits at 0.95 - 0.02 = 0.93, so a leg ends 0.03 above the root's origin; the foot
// anchor, 0.03 higher up the leg, is at 0.06.
constexpr float kLegLength = 0.9f;
constexpr float kSpineBase = 0.05f;
constexpr float kShoulderHeight = 0.52f;  // above the spine's base
constexpr float kShoulderWidth = 0.23f;
constexpr float kArmLength = 0.68f;
// Puts the head joint at 0.95 + 0.05 + 0.62 = 1.62 above the root's origin.
constexpr float kNeckHeight = 0.62f;      // above the spine's base

// The offset is in the parent's space. Bones are given no scale, so body size must already be
// multiplied into it.
SceneObject& bone(SceneObject& parent, const char* name, const Vec3& at) {
  SceneObject& b = parent.scene().create(name, &parent);
  b.setLocalPosition(at);
  return b;
}

// All members have the same type, so the compiler won't notice a wrong order: the list passed in
// build must follow this one exactly.
struct Bones {
  SceneObject &hips, &spine, &head, &leftArm, &rightArm, &leftLeg, &rightLeg, &leftHand, &rightHand, &leftFoot, &rightFoot;
};

// One visual a part, every part a shared mesh: a crowd draws each part as one call. The
// head's pieces share the head's box, so the first "HeadVisual" is the skull.
void dress(const Bones& b, const HumanoidLook& look, float k) {
  const FigureMeshes& m = FigureMeshes::get();
  MaterialRef skin = MaterialRef::create(look.skin, "HumanoidSkin");
  MaterialRef shirt = MaterialRef::create(look.shirt, "HumanoidShirt");
  MaterialRef trousers = MaterialRef::create(look.trousers, "HumanoidTrousers");
  MaterialRef shoes = MaterialRef::create(look.shoes, "HumanoidShoes");
  MaterialRef features = MaterialRef::create({0.07f, 0.05f, 0.045f, 1}, "HumanoidFace");
  skin->specular = 0.15f;
  shoes->specular = 0.35f;
  const float w = look.build;
  // Build widens the body sideways and in depth but never in height, and limbs take half of the
  // change: a build of 1.2 makes the torso 1.2 times as wide and the limbs 1.1. Head and shoes
  // ignore it.
  const Vec3 body{k * w, k, k * w}, limb{k * (0.5f + 0.5f * w), k, k * (0.5f + 0.5f * w)};
  HumanoidRigBuilder::attachVisual(b.hips, m.pelvis, {}, body, trousers);
  HumanoidRigBuilder::attachVisual(b.spine, m.torso, {}, body, shirt);
  const Vec3 headAt = Vec3{0, 0.13f, 0.01f} * k, headSize = Vec3{0.22f, 0.25f, 0.23f} * k;
  HumanoidRigBuilder::attachVisual(b.head, m.head, headAt, headSize, skin);
  HumanoidRigBuilder::attachVisual(b.head, m.face, headAt, headSize, features);
  // A style outside the table, such as -1, means no hair; the test also guards the index below.
  if (look.hairStyle >= 0 && look.hairStyle < FigureMeshes::HairStyles) {
    MaterialRef hair = MaterialRef::create(look.hair, "HumanoidHair");
    hair->specular = 0.3f;
    HumanoidRigBuilder::attachVisual(b.head, m.hair[static_cast<std::size_t>(look.hairStyle)], headAt, headSize, hair);
  }
  // Bare arms simply use the skin material on the same mesh.
  for (SceneObject* arm : {&b.leftArm, &b.rightArm}) HumanoidRigBuilder::attachVisual(*arm, m.arm, {}, limb, look.sleeves ? shirt : skin);
  for (SceneObject* hand : {&b.leftHand, &b.rightHand}) HumanoidRigBuilder::attachVisual(*hand, m.hand, {}, limb, skin);
  for (SceneObject* leg : {&b.leftLeg, &b.rightLeg}) HumanoidRigBuilder::attachVisual(*leg, m.leg, {}, limb, trousers);
  for (SceneObject* foot : {&b.leftFoot, &b.rightFoot}) HumanoidRigBuilder::attachVisual(*foot, m.shoe, {}, Vec3{k, k, k}, shoes);
}

}  // namespace

// The name is derived from the bone's, so several visuals on one bone share a name and their order
// of creation tells them apart.
SceneObject& HumanoidRigBuilder::attachVisual(SceneObject& b, MeshRef mesh, const Vec3& centre, const Vec3& size,
                                              MaterialRef material) {
  SceneObject& v = b.scene().create(b.name + "Visual", &b);
  v.setLocalPosition(centre);
  v.setLocalScale(size);
  v.add<MeshVisual>(std::move(mesh), std::move(material));
  return v;
}

// A look of height 1.62 gives k = 0.9 and hips at 0.855. Parents are created before their children
// because each bone needs its parent's reference. The build scope is opened first and lasts until
// the function returns, so it covers every object and component added here.
HumanoidRig& HumanoidRigBuilder::build(SceneObject& root, const HumanoidLook& look) {
  Scene::BuildScope scope(root.scene());
  const float k = look.height / 1.8f;
  SceneObject& hips = bone(root, "Hips", {0, kHipsHeight * k, 0});
  SceneObject& spine = bone(hips, "Spine", {0, kSpineBase * k, 0});
  SceneObject& head = bone(spine, "Head", {0, kNeckHeight * k, 0});
  SceneObject& leftArm = bone(spine, "LeftArm", {-kShoulderWidth * k, kShoulderHeight * k, 0});
  SceneObject& rightArm = bone(spine, "RightArm", {kShoulderWidth * k, kShoulderHeight * k, 0});
  SceneObject& leftLeg = bone(hips, "LeftLeg", {-kHipWidth * k, -0.02f * k, 0});
  SceneObject& rightLeg = bone(hips, "RightLeg", {kHipWidth * k, -0.02f * k, 0});
  SceneObject& leftHand = bone(leftArm, "LeftHand", {0, -kArmLength * k, 0});
  SceneObject& rightHand = bone(rightArm, "RightHand", {0, -kArmLength * k, 0});
  SceneObject& leftFoot = bone(leftLeg, "LeftFoot", {0, -(kLegLength - 0.03f) * k, 0});
  SceneObject& rightFoot = bone(rightLeg, "RightFoot", {0, -(kLegLength - 0.03f) * k, 0});

  if (look.visuals) dress(Bones{hips, spine, head, leftArm, rightArm, leftLeg, rightLeg, leftHand, rightHand, leftFoot, rightFoot}, look, k);

  HumanoidRig& rig = root.add<HumanoidRig>();
  rig.hips = hips;
  rig.spine = spine;
  rig.head = head;
  rig.leftArm = leftArm;
  rig.rightArm = rightArm;
  rig.leftLeg = leftLeg;
  rig.rightLeg = rightLeg;
  rig.leftHand = leftHand;
  rig.rightHand = rightHand;
  rig.leftFoot = leftFoot;
  rig.rightFoot = rightFoot;
  // Replaces the rig's default of 0.95 with the scaled height. HumanoidRig::poseFor takes its
  // height ratio from this, so without it a shorter or taller body would be lifted and seated as
  // if it were 1.8 m tall.
  rig.hipsRest = hips.localPosition();
  return rig;
}

// Writes the same values the rig has by default, spelled out so the player doesn't depend on them.
void HumanoidRigBuilder::forPlayer(HumanoidRig& rig) {
  rig.speedParameter = "Velocity";  // 1.5 at a walk, more as the sprint builds
  rig.walkValue = 1.5f;
  rig.runValue = 2.6f;
  rig.sprintValue = 3.4f;
  rig.stanceParameter = "AtvAttack";
  rig.fearParameter.clear();
  rig.attackParameter.clear();
}

// On this scale a speed of 0.9 is effort 2.5. "Atk" serves twice: it blends in the fighting stance
// and, above 0.5, keeps a frightened pedestrian from the fear run.
void HumanoidRigBuilder::forPedestrian(HumanoidRig& rig) {
  rig.speedParameter = "MyVelocity";  // 0..1 of full speed
  rig.stateActions["Kick"] = HumanoidAction::KickLeft;  // the pedestrian's kick volume is on the left foot
  rig.walkValue = 0.45f;
  rig.runValue = 0.8f;
  rig.sprintValue = 1.0f;
  rig.stanceParameter = "Atk";
  rig.fearParameter = "Run";
  rig.attackParameter = "Atk";
}

// Without a speed parameter, effort comes from the flag alone: 0 when still, 1 when walking, 2
// when "Run" is above 0.5. The speed thresholds have no effect here.
void HumanoidRigBuilder::forEnemy(HumanoidRig& rig) {
  rig.speedParameter.clear();
  rig.movingParameter = "walking";
  rig.stanceParameter = "Atk";
  rig.fearParameter = "Run";
  rig.attackParameter = "Atk";
}

// Thresholds of 1, 2 and 3 make effort equal to the parameter, so 0 to 1 blends from standing to a
// walk. The cleared names read as 0, which leaves out stance and fleeing.
void HumanoidRigBuilder::forLowDetailWalker(HumanoidRig& rig) {
  rig.speedParameter = "speed";  // 0..1 walking blend
  rig.walkValue = 1.0f;
  rig.runValue = 2.0f;
  rig.sprintValue = 3.0f;
  rig.stanceParameter.clear();
  rig.fearParameter.clear();
  rig.attackParameter.clear();
}
