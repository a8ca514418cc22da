/*
 * Mixes two poses part by part: the hips' lift linearly, every bone rotation by slerp, so t = 0
 * gives a and t = 1 gives b.
 */
#include "content/anim/HumanoidPose.h"

HumanoidPose HumanoidPose::blend(const HumanoidPose& a, const HumanoidPose& b, float t) {
  HumanoidPose p;
  p.hipsOffset = Vec3::lerp(a.hipsOffset, b.hipsOffset, t);
  p.hips = Quat::slerp(a.hips, b.hips, t);
  p.spine = Quat::slerp(a.spine, b.spine, t);
  p.head = Quat::slerp(a.head, b.head, t);
  p.leftArm = Quat::slerp(a.leftArm, b.leftArm, t);
  p.rightArm = Quat::slerp(a.rightArm, b.rightArm, t);
  p.leftLeg = Quat::slerp(a.leftLeg, b.leftLeg, t);
  p.rightLeg = Quat::slerp(a.rightLeg, b.rightLeg, t);
  return p;
}
