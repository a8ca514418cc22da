#pragma once
#include "content/anim/HumanoidAction.h"
#include "content/anim/HumanoidPose.h"

// The rig's hand-made poses. `progress` runs 0..1 through a move that plays once (a
// punch, a climb), `cycle` counts strides of a cycle (walk, run, shimmy) and `effort`
// is how hard a cycle goes (0 standing, 1 walking, 2 running, 3 sprinting).
class HumanoidPoseLibrary {
 public:
  static HumanoidPose pose(HumanoidAction action, float progress, float cycle, float effort);

  static HumanoidPose stand(float cycle);
  static HumanoidPose stride(float cycle, float effort);
  static HumanoidPose punch(float progress, float cycle, float side);
  static HumanoidPose kick(float progress, float side = 1.0f);  // side: -1 left foot, +1 right
  static HumanoidPose jump(float progress);
  static HumanoidPose fall(float cycle);
  static HumanoidPose hang(float cycle);
  static HumanoidPose shimmy(float cycle);
  static HumanoidPose climb(float progress);
  static HumanoidPose seated();
  static HumanoidPose hitReaction(float progress);
  static HumanoidPose fearRun(float cycle);
  static HumanoidPose fightStance(float cycle);
  static HumanoidPose dead();

  // A limb hanging from its joint, swung `forward` degrees toward the front (180 points
  // it straight up) and `outward` degrees away from the body on `side` (-1 left, +1 right).
  static Quat limb(float forward, float outward, float side);
  // The torso or head bent `forward` degrees, leaning `sideways` (to the right when
  // positive) and turned `turn` degrees to the right.
  static Quat bend(float forward, float sideways = 0.0f, float turn = 0.0f);
};
