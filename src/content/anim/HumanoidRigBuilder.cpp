#include "content/anim/HumanoidRigBuilder.h"

#include "content/anim/HumanoidRig.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

namespace {

// Proportions of a 1.8 m body, in metres; the builder scales them to the look's height.
constexpr float kHipsHeight = 0.95f;
constexpr float kHipWidth = 0.1f;
constexpr float kLegLength = 0.9f;
constexpr float kSpineBase = 0.05f;
constexpr float kShoulderHeight = 0.52f;  // above the spine's base
constexpr float kShoulderWidth = 0.23f;
constexpr float kArmLength = 0.68f;
constexpr float kNeckHeight = 0.62f;      // above the spine's base

struct Parts {
  MeshRef capsule = Mesh::capsule(12, 6);
  MeshRef box = Mesh::box();
  MeshRef sphere = Mesh::sphere(12, 8);
};

const Parts& parts() {
  static const Parts shared;  // one set of meshes for every humanoid
  return shared;
}

SceneObject& bone(SceneObject& parent, const char* name, const Vec3& at) {
  SceneObject& b = parent.scene().create(name, &parent);
  b.setLocalPosition(at);
  return b;
}

}  // namespace

SceneObject& HumanoidRigBuilder::attachVisual(SceneObject& b, MeshRef mesh, const Vec3& centre, const Vec3& size,
                                              MaterialRef material) {
  SceneObject& v = b.scene().create(b.name + "Visual", &b);
  v.setLocalPosition(centre);
  v.setLocalScale(size);
  v.add<MeshVisual>(std::move(mesh), std::move(material));
  return v;
}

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

  if (look.visuals) {
    const Parts& p = parts();
    MaterialRef skin = MaterialRef::create(look.skin, "HumanoidSkin");
    MaterialRef shirt = MaterialRef::create(look.shirt, "HumanoidShirt");
    MaterialRef trousers = MaterialRef::create(look.trousers, "HumanoidTrousers");
    // Capsules are 2 tall and 1 wide, spheres and boxes 1: sizes below are in those units.
    attachVisual(hips, p.box, Vec3{0, 0.0f, 0} * k, Vec3{0.34f, 0.16f, 0.2f} * k, trousers);
    attachVisual(spine, p.box, Vec3{0, 0.3f, 0} * k, Vec3{0.38f, 0.52f, 0.22f} * k, shirt);
    attachVisual(head, p.sphere, Vec3{0, 0.13f, 0.01f} * k, Vec3{0.22f, 0.25f, 0.23f} * k, skin);
    attachVisual(head, p.box, Vec3{0, 0.1f, 0.11f} * k, Vec3{0.06f, 0.05f, 0.05f} * k, skin);  // the nose shows where it faces
    for (SceneObject* arm : {&leftArm, &rightArm})
      attachVisual(*arm, p.capsule, Vec3{0, -kArmLength * 0.5f, 0} * k, Vec3{0.1f, kArmLength * 0.5f, 0.1f} * k, shirt);
    for (SceneObject* hand : {&leftHand, &rightHand})
      attachVisual(*hand, p.sphere, Vec3{}, Vec3{0.09f, 0.09f, 0.09f} * k, skin);
    for (SceneObject* leg : {&leftLeg, &rightLeg})
      attachVisual(*leg, p.capsule, Vec3{0, -kLegLength * 0.5f, 0} * k, Vec3{0.14f, kLegLength * 0.5f, 0.14f} * k, trousers);
    for (SceneObject* foot : {&leftFoot, &rightFoot})
      attachVisual(*foot, p.box, Vec3{0, 0, 0.06f} * k, Vec3{0.1f, 0.06f, 0.24f} * k, trousers);
  }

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
  rig.hipsRest = hips.localPosition();
  return rig;
}

void HumanoidRigBuilder::forPlayer(HumanoidRig& rig) {
  rig.speedParameter = "Velocity";  // 1.5 at a walk, more as the sprint builds
  rig.walkValue = 1.5f;
  rig.runValue = 2.6f;
  rig.sprintValue = 3.4f;
  rig.stanceParameter = "AtvAttack";
  rig.fearParameter.clear();
  rig.attackParameter.clear();
}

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

void HumanoidRigBuilder::forEnemy(HumanoidRig& rig) {
  rig.speedParameter.clear();
  rig.movingParameter = "walking";
  rig.stanceParameter = "Atk";
  rig.fearParameter = "Run";
  rig.attackParameter = "Atk";
}

void HumanoidRigBuilder::forLowDetailWalker(HumanoidRig& rig) {
  rig.speedParameter = "speed";  // 0..1 walking blend
  rig.walkValue = 1.0f;
  rig.runValue = 2.0f;
  rig.sprintValue = 3.0f;
  rig.stanceParameter.clear();
  rig.fearParameter.clear();
  rig.attackParameter.clear();
}
