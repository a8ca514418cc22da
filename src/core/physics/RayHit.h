#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Ref.h"

class SceneObject;
class CollisionShape;
class RigidBody;

// What a ray or sweep met. The handles empty if the collider goes away later.
struct RayHit {
  Ref<SceneObject> object;      // the collider's object
  Ref<CollisionShape> shape;
  Ref<RigidBody> body;          // empty for a still collider
  Vec3 point;
  Vec3 normal;
  float distance = 0.0f;        // m from the ray's origin
};
