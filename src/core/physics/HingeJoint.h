#pragma once
#include "core/math/Vec3.h"
#include "core/physics/Physics.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class RigidBody;

// Hinges the body of its object to another body (or to the world when none) about an
// axis through the anchor: doors, bonnets, swinging panels.
class HingeJoint : public Component {
 public:
  Ref<RigidBody> connectedBody;  // empty: hinged to the world
  Vec3 anchor;                   // local to this object
  Vec3 axis{1, 0, 0};            // local to this object
  bool useLimits = false;
  float minAngle = -90.0f;       // degrees
  float maxAngle = 90.0f;        // degrees
  bool enableCollision = false;  // the two bodies collide with each other

  void onActivate() override { Physics::activityChanged(*this); }
  void onDeactivate() override { Physics::activityChanged(*this); }
};
