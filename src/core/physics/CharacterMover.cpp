/*
 * Moves the capsule through the physics backend, or straight to its target when there is none, and
 * derives its world size from the object's scale.
 */
#include "core/physics/CharacterMover.h"

#include <cmath>

#include "core/physics/Physics.h"
#include "core/physics/PhysicsBackend.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

CharacterMover::CharacterMover() { kind = ShapeKind::Capsule; }

CollisionFlags CharacterMover::move(const Vec3& displacement) {
  if (!isActiveAndEnabled()) return CollidedNone;
  // A dropped move keeps the flags and velocity of the last one, so isGrounded() does not change.
  // With the default minimum of 0 even a zero displacement goes on.
  if (displacement.magnitude() < minMoveDistance) return flags_;
  if (PhysicsBackend* b = Physics::backend()) return b->moveCharacter(*this, displacement);
  // No physics world: nothing stands in the way.
  object().setPosition(object().position() + displacement);
  const float dt = Time::deltaTime();
  // A frame with no elapsed time records zero velocity instead of dividing by zero.
  recordMove(CollidedNone, dt > 0.0f ? displacement / dt : Vec3{});
  return CollidedNone;
}

float CharacterMover::worldRadius() const {
  const Vec3 s = object().lossyScale();
  // The wider horizontal scale wins and mirroring is ignored: radius 0.5 at scale (2, 1, -3) gives
  // 1.5.
  return radius * std::fmax(std::fabs(s.x), std::fabs(s.z));
}

float CharacterMover::worldHeight() const { return height * std::fabs(object().lossyScale().y); }
