#pragma once
#include "core/math/Vec3.h"
#include "core/physics/CollisionShape.h"

// Which sides the last move touched.
enum CollisionFlags : unsigned { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

// An upright capsule moved by hand: move() slides it along what it meets at once, climbs
// steps up to stepOffset and walks slopes up to slopeLimit. It is a collision shape too
// (kind Capsule, `radius`, `height`, `center`), so triggers see it and bodies bump into it.
// Radius and height are in the object's local units and follow its world scale.
class CharacterMover : public CollisionShape {
 public:
  float stepOffset = 0.3f;     // m of ledge climbed without a jump
  float slopeLimit = 45.0f;    // degrees of the steepest walkable ground
  float skinWidth = 0.08f;     // m kept between the capsule and what it touches
  float minMoveDistance = 0.0f;  // m: shorter moves are dropped
  // Off: other bodies and movers pass through it; its own moves stay blocked by the world.
  bool detectCollisions = true;

  CharacterMover();

  CollisionFlags move(const Vec3& displacement);
  bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
  CollisionFlags collisionFlags() const { return flags_; }
  Vec3 velocity() const { return velocity_; }  // of the last move, m/s

  // World-space capsule: radius and full height after the object's scale.
  float worldRadius() const;
  float worldHeight() const;

  // For the physics service: the outcome of a move.
  void recordMove(CollisionFlags flags, const Vec3& velocity) {
    flags_ = flags;
    velocity_ = velocity;
  }

 private:
  CollisionFlags flags_ = CollidedNone;
  Vec3 velocity_;
};
