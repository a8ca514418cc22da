#include "core/physics/PhysicsWheel.h"

#include "core/math/Mathf.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"

bool PhysicsWheel::getGroundHit(WheelHit& hit) const {
  if (!state.grounded) return false;
  hit = state.hit;
  return true;
}

void PhysicsWheel::getWorldPose(Vec3& position, Quat& rotation) const {
  if (state.posed) {
    position = state.position;
    rotation = state.rotation;
    return;
  }
  // Not simulated yet: hanging at full travel.
  const SceneObject& o = object();
  position = o.transformPoint(center) - o.up() * suspensionDistance;
  rotation = o.rotation() * Quat::angleAxis(steerAngle, Vec3::up());
}

float PhysicsWheel::rpm() const { return state.spin * 60.0f / (2.0f * Mathf::PI); }

RigidBody* PhysicsWheel::attachedBody() const { return object().getInParent<RigidBody>(); }
