/*
 * Gives a humanoid rig the physics parts an NPC needs: a ragdoll for when it dies and volumes for
 * its blows. The ragdoll is made in three passes, first trigger shapes, then bodies, then the
 * joints between them.
 */
#include "content/pedestrians/NpcBody.h"

#include "content/anim/HumanoidRig.h"
#include "content/anim/RagdollParts.h"
#include "content/sounds/GameSounds.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

namespace {

// Places the shape relative to the bone's origin: boxes and spheres reach up from it, capsules
// hang down along y. An arm 0.68 m long is centred 0.34 m below the shoulder. Arguments the chosen
// kind does not use are ignored.
void boneShape(SceneObject& bone, ShapeKind kind, const Vec3& size, float radius, float length) {
  auto& shape = bone.add<CollisionShape>();
  if (kind == ShapeKind::Box) shape.setBox(size, {0, size.y * 0.5f, 0});
  if (kind == ShapeKind::Sphere) shape.setSphere(radius, {0, radius * 0.9f, 0});
  if (kind == ShapeKind::Capsule) shape.setCapsule(radius, length, 1, {0, -length * 0.5f, 0});
  shape.isTrigger = true;
}

}  // namespace

std::vector<Ref<RigidBody>> addRagdoll(HumanoidRig& rig, float k) {
  boneShape(*rig.hips, ShapeKind::Box, Vec3{0.34f, 0.18f, 0.2f} * k, 0, 0);
  boneShape(*rig.spine, ShapeKind::Box, Vec3{0.36f, 0.52f, 0.22f} * k, 0, 0);
  boneShape(*rig.head, ShapeKind::Sphere, {}, 0.12f * k, 0);
  for (SceneObject* arm : {&*rig.leftArm, &*rig.rightArm}) boneShape(*arm, ShapeKind::Capsule, {}, 0.055f * k, 0.68f * k);
  for (SceneObject* leg : {&*rig.leftLeg, &*rig.rightLeg}) boneShape(*leg, ShapeKind::Capsule, {}, 0.07f * k, 0.9f * k);
  // Masses stay the same whatever k is, 55 in total; only the shapes scale.
  RigidBody& hips = ragdollBone(*rig.hips, 12);
  RigidBody& spine = ragdollBone(*rig.spine, 14);
  RigidBody& head = ragdollBone(*rig.head, 5);
  RigidBody& leftArm = ragdollBone(*rig.leftArm, 4);
  RigidBody& rightArm = ragdollBone(*rig.rightArm, 4);
  RigidBody& leftLeg = ragdollBone(*rig.leftLeg, 8);
  RigidBody& rightLeg = ragdollBone(*rig.rightLeg, 8);
  ragdollJoints(rig, hips, spine);
  // Hips come first, then spine, head, arms and legs, left before right.
  return {&hips, &spine, &head, &leftArm, &rightArm, &leftLeg, &rightLeg};
}

// A 0.3 m ball: generous, so a blow from arm's length lands.
SceneObject& hitVolume(SceneObject& anchor, SceneObject& owner, const char* name, int damage) {
  return blowVolume(anchor, owner, name, damage, 0.3f, 0.3f,
                    {GameSounds::get(GameSounds::Punch1), GameSounds::get(GameSounds::Punch2), GameSounds::get(GameSounds::Kick1)});
}

