#pragma once
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "platform/render/Frustum.h"
#include "platform/render/Mat4.h"
#include "platform/render/SpriteGeometry.h"

class Camera;

// One camera's view of the frame at one picture size.
struct ViewPass {
  const Camera* camera = nullptr;
  Vec3 position;
  Quat rotation;
  Mat4 viewProj;
  Frustum frustum;
  float reach = 0;  // metres: nearer of the far clip and the preset's draw distance
  ViewBasis basis;
  float pixelsPerMetre = 0;  // across the picture for a thing 1 m away

  static ViewPass of(const Camera& cam, int width, int height);
};
