/*
 * Answers questions about a wheel from the state the physics service writes at each step, and
 * tells the physics world when the wheel goes on or off.
 */
#include "core/physics/PhysicsWheel.h"

#include "core/math/Mathf.h"
#include "core/physics/Physics.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"

bool PhysicsWheel::getGroundHit(WheelHit& hit) const {
  if (!state.grounded) return false;
  hit = state.hit;
  return true;
}

void PhysicsWheel::getWorldPose(Vec3& position, Quat& rotation) const {
  // From the body's pose of now, so the wheel sits right between physics steps as well.
  const SceneObject& o = object();
  // With 0.3 m of travel and 0.1 m used, the centre hangs 0.2 m below the suspension top.
  position = o.transformPoint(center) - o.up() * (suspensionDistance - state.compression);
  rotation = o.rotation() * Quat::angleAxis(steerAngle, Vec3::up()) * Quat::angleAxis(state.spinAngle, Vec3::right());
}

// One turn is 2π radians, so a spin of 2π rad/s gives 60.
float PhysicsWheel::rpm() const { return state.spin * 60.0f / (2.0f * Mathf::PI); }

RigidBody* PhysicsWheel::attachedBody() const { return object().getInParent<RigidBody>(); }

void PhysicsWheel::onActivate() { Physics::activityChanged(*this); }

void PhysicsWheel::onDeactivate() { Physics::activityChanged(*this); }
