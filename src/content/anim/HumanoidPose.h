#pragma once
#include "core/math/Quat.h"
#include "core/math/Vec3.h"

// Local rotations of the rig's bones and the lift of the hips from where they rest.
struct HumanoidPose {
  Vec3 hipsOffset{};
  Quat hips{}, spine{}, head{};
  Quat leftArm{}, rightArm{}, leftLeg{}, rightLeg{};

  static HumanoidPose blend(const HumanoidPose& a, const HumanoidPose& b, float t);
};
