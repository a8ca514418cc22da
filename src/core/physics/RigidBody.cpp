/*
 * Gathers pushes between physics steps instead of changing velocity at once: the add methods bring
 * them to world axes and sum them by kind, and takePending hands over the sums and empties them.
 * Sleep and wake requests wait as flags in the same way.
 */
#include "core/physics/RigidBody.h"

#include "core/physics/Physics.h"
#include "core/scene/SceneObject.h"

void RigidBody::onActivate() { Physics::activityChanged(*this); }

void RigidBody::onDeactivate() {
  // Pushes given to a body put away are dropped, as a step would have dropped them.
  pending_ = Pending{};
  Physics::activityChanged(*this);
}

// A centre set by hand stays: setSimulatedCenterOfMass does nothing until resetCenterOfMass is
// called.
void RigidBody::setCenterOfMass(const Vec3& local) {
  centerOfMass_ = local;
  automaticCenterOfMass_ = false;
}

Vec3 RigidBody::worldCenterOfMass() const { return object().transformPoint(centerOfMass_); }

// Mass counts as it is at the call: 3 m/s² on 2 kg adds 6 N, and changing the mass before the step
// does not alter that.
void RigidBody::pushLinear(const Vec3& f, ForceMode mode) {
  pending_.any = true;
  switch (mode) {
    case ForceMode::Force: pending_.force += f; break;
    case ForceMode::Acceleration: pending_.force += f * mass; break;
    case ForceMode::Impulse: pending_.impulse += f; break;
    case ForceMode::VelocityChange: pending_.impulse += f * mass; break;
  }
}

// The modes that disregard inertia keep sums of their own, because the inertia is applied only at
// the step.
void RigidBody::pushAngular(const Vec3& t, ForceMode mode) {
  pending_.any = true;
  switch (mode) {
    case ForceMode::Force: pending_.torque += t; break;
    case ForceMode::Acceleration: pending_.angularAcceleration += t; break;
    case ForceMode::Impulse: pending_.angularImpulse += t; break;
    case ForceMode::VelocityChange: pending_.angularVelocityChange += t; break;
  }
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) { pushLinear(force, mode); }

void RigidBody::addRelativeForce(const Vec3& force, ForceMode mode) {
  pushLinear(object().transformDirection(force), mode);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  pushLinear(force, mode);
  // Off-centre pushes turn the body as well; the torque follows the same mode.
  const Vec3 arm = position - worldCenterOfMass();
  Vec3 torque = Vec3::cross(arm, force);
  // pushLinear scales these two modes by mass, so the torque must be too; passed on as it is, it
  // would be taken for an angular acceleration or velocity change. At 2 kg, 3 m/s² across a 1 m
  // arm gives 6 N·m.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    torque *= mass;
    mode = mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse;
  }
  pushAngular(torque, mode);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) { pushAngular(torque, mode); }

void RigidBody::addRelativeTorque(const Vec3& torque, ForceMode mode) {
  pushAngular(object().transformDirection(torque), mode);
}

Vec3 RigidBody::getPointVelocity(const Vec3& worldPoint) const {
  return velocity + Vec3::cross(angularVelocity, worldPoint - worldCenterOfMass());
}

RigidBody::Pending RigidBody::takePending() {
  Pending p = pending_;
  pending_ = Pending{};
  return p;
}

// Reading clears the flag, so a request is reported once.
bool RigidBody::takeSleepRequest() {
  bool r = sleepRequested_;
  sleepRequested_ = false;
  return r;
}

bool RigidBody::takeWakeRequest() {
  bool r = wakeRequested_;
  wakeRequested_ = false;
  return r;
}
