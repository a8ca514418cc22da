#pragma once
#include "core/math/Geometry.h"
#include "core/scene/SceneObject.h"

// Signed horizontal angle between where `cam` looks and the direction from it to `at`.
inline float angleFromView(const SceneObject& cam, const Vec3& at) {
  return signedYawDifference(cam.position(), cam.eulerAngles().y, at);
}

// Whether `at` lies strictly within `degrees` either side of the camera's heading.
inline bool inViewCone(const SceneObject& cam, const Vec3& at, float degrees) {
  const float d = angleFromView(cam, at);
  return -degrees < d && d < degrees;
}
