#pragma once
#include "core/math/Geometry.h"
#include "core/math/Quat.h"
#include "core/scene/SceneObject.h"

// The camera's heading in degrees, worked out once for each rotation it takes: every
// spawner and low-detail object asks for it every frame.
inline float viewHeading(const SceneObject& cam) {
  static Quat seen{2, 2, 2, 2};  // no rotation: the first call always works it out
  static float heading = 0.0f;
  const Quat r = cam.rotation();
  if (!(r == seen)) {
    seen = r;
    heading = r.eulerAngles().y;
  }
  return heading;
}

// Signed horizontal angle between where `cam` looks and the direction from it to `at`.
inline float angleFromView(const SceneObject& cam, const Vec3& at) {
  return signedYawDifference(cam.position(), viewHeading(cam), at);
}

// Whether `at` lies strictly within `degrees` either side of the camera's heading.
inline bool inViewCone(const SceneObject& cam, const Vec3& at, float degrees) {
  const float d = angleFromView(cam, at);
  return -degrees < d && d < degrees;
}
