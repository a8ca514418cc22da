#pragma once
#include "core/math/Vec3.h"

class SceneObject;
class CollisionShape;

// What a body's collision hook receives: the other object and how hard they met.
struct Collision {
  SceneObject* other = nullptr;
  CollisionShape* otherShape = nullptr;
  Vec3 point;
  Vec3 normal;
  Vec3 impulse;            // on this body, N·s
  Vec3 relativeVelocity;   // other minus this at the contact, m/s
};
