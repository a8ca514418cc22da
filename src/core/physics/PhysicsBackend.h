#pragma once
#include <vector>

#include "core/math/Vec3.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/RayHit.h"

class CollisionShape;
class Component;
class SceneObject;
struct QueryFilter;

// What the physics engine offers the facade. The physics service registers one.
class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;
  virtual bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                       RayHit* hit) = 0;
  virtual std::vector<CollisionShape*> overlapSphere(const Vec3& center, float radius, const QueryFilter& filter) = 0;
  virtual CollisionFlags moveCharacter(CharacterMover& mover, const Vec3& displacement) = 0;
  virtual void colliderChanged(CollisionShape& shape) {}
  // A body, joint or wheel came on or went off (its object's activation or its switch).
  virtual void componentActivity(Component& c) {}
};
