#pragma once
#include "content/anim/HumanoidLook.h"
#include "core/math/Vec3.h"
#include "core/render/MaterialRef.h"
#include "core/render/Mesh.h"

class SceneObject;
class HumanoidRig;

// Builds a humanoid's bones under a character root, with the root's feet at its origin:
// Hips > Spine > Head, Spine > LeftArm, RightArm (each ending in a hand anchor),
// Hips > LeftLeg, RightLeg (each ending in a foot anchor). Limbs hang down from their
// joints at rest. Adds the HumanoidRig that poses them; the root needs an AnimController.
class HumanoidRigBuilder {
 public:
  static HumanoidRig& build(SceneObject& root, const HumanoidLook& look = {});

  // The one place bones get their visuals: a child of `bone` showing `mesh` at `centre`
  // (bone space), sized `size`, so the bone itself keeps unit scale for its children.
  static SceneObject& attachVisual(SceneObject& bone, MeshRef mesh, const Vec3& centre, const Vec3& size,
                                   MaterialRef material);

  // Presets for the game's controllers: which parameters drive the stride and stance.
  static void forPlayer(HumanoidRig& rig);
  static void forPedestrian(HumanoidRig& rig);
  static void forEnemy(HumanoidRig& rig);
  static void forLowDetailWalker(HumanoidRig& rig);
};
