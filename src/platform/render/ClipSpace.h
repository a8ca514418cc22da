#pragma once
#include <cmath>

#include "core/math/Mathf.h"
#include "platform/render/Mat4.h"

// The one place where the game's left-handed space (Y up, +Z forward) meets GL's clip
// space (right-handed view looking down -Z, depth -1..1). The view stays left-handed;
// the projection mirrors Z. A mirror keeps screen winding, so front faces stay
// clockwise on screen (glFrontFace(GL_CW)).
namespace ClipSpace {

inline Mat4 projection(float fovYDegrees, float aspect, float nearClip, float farClip) {
  float f = 1.0f / std::tan(fovYDegrees * 0.5f * Mathf::Deg2Rad);
  Mat4 p;
  p.at(0, 0) = f / aspect;
  p.at(1, 1) = f;
  // GL's perspective of -z, applied to +z: the third column changes sign.
  p.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
  p.at(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
  p.at(3, 2) = 1.0f;
  p.at(3, 3) = 0.0f;
  return p;
}

// View of a camera at `position` turned by `rotation`, rolled by `dutch` degrees.
inline Mat4 view(const Vec3& position, const Quat& rotation, float dutch) {
  Quat q = dutch != 0.0f ? rotation * Quat::angleAxis(dutch, Vec3::forward()) : rotation;
  return Mat4::inversePose(position, q);
}

}  // namespace ClipSpace
