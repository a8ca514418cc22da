#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Ref.h"

class CollisionShape;

// Where a wheel touches the ground.
struct WheelHit {
  Vec3 point;
  Vec3 normal;
  Vec3 forwardDir;
  Vec3 sidewaysDir;
  float force = 0.0f;         // N of suspension load
  float forwardSlip = 0.0f;   // slip ratio: positive when the tyre spins faster than it rolls
  float sidewaysSlip = 0.0f;  // slip angle in radians, positive sliding to the right
  Ref<CollisionShape> collider;
};
