#pragma once
#include "core/math/Quat.h"
#include "core/math/Vec3.h"

// An oriented box of navmesh input, in world space.
struct NavBox {
  Vec3 centre;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // metres
  Quat rotation;
};
