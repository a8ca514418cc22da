#pragma once
#include "core/math/Vec3.h"
#include "core/physics/Physics.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class RigidBody;

// A ball joint whose swing stays inside a cone and whose twist about the axis is limited:
// the joints of ragdolls.
class ConeTwistJoint : public Component {
 public:
  Ref<RigidBody> connectedBody;  // empty: pinned to the world
  Vec3 anchor;                   // local to this object
  Vec3 axis{0, 1, 0};            // twist axis, local to this object
  float swingLimit1 = 45.0f;     // degrees
  float swingLimit2 = 45.0f;     // degrees
  float twistLimit = 20.0f;      // degrees
  bool enableCollision = false;

  void onActivate() override { Physics::activityChanged(*this); }
  void onDeactivate() override { Physics::activityChanged(*this); }
};
