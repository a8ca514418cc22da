#pragma once
#include "core/math/Vec3.h"
#include "core/physics/ForceMode.h"
#include "core/scene/Component.h"

// A simulated body. The physics service builds it from the colliders of its object and of
// the children that have no body of their own, steps it, and writes pose and velocities
// back after each step. Fields may be changed at any time; the next step takes them up.
class RigidBody : public Component {
 public:
  float mass = 1.0f;          // kg
  float drag = 0.0f;          // linear damping, 1/s
  float angularDrag = 0.05f;  // angular damping, 1/s
  bool useGravity = true;
  bool isKinematic = false;   // follows its object, pushes dynamic bodies, feels nothing
  bool freezeRotation = false;  // the simulation never turns it (people stay upright)
  Vec3 velocity;              // m/s, world axes
  Vec3 angularVelocity;       // rad/s, world axes

  // Centre of mass in the object's local frame. It follows the colliders (their volume-
  // weighted centre) until set by hand.
  Vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(const Vec3& local);
  void resetCenterOfMass() { automaticCenterOfMass_ = true; }
  bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
  Vec3 worldCenterOfMass() const;

  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);  // body axes
  void addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);  // body axes

  // Velocity of a world point carried by the body, m/s.
  Vec3 getPointVelocity(const Vec3& worldPoint) const;

  bool isSleeping() const { return sleeping_; }
  void sleep() { sleepRequested_ = true; }
  void wakeUp() { wakeRequested_ = true; }

  // Pushes gathered since the last step, in world axes about the centre of mass. The
  // physics service takes them before each step.
  struct Pending {
    Vec3 force;                  // N
    Vec3 impulse;                // N·s
    Vec3 torque;                 // N·m
    Vec3 angularImpulse;         // N·m·s
    Vec3 angularAcceleration;    // rad/s², times the inertia at the step
    Vec3 angularVelocityChange;  // rad/s, times the inertia at the step
    bool any = false;
  };
  Pending takePending();
  bool takeSleepRequest();
  bool takeWakeRequest();

  // The physics world steps only live bodies; it hears of each change here.
  void onActivate() override;
  void onDeactivate() override;

  // For the physics service: what it worked out for the body.
  void setSimulatedCenterOfMass(const Vec3& local) { if (automaticCenterOfMass_) centerOfMass_ = local; }
  void setSleeping(bool on) { sleeping_ = on; }

 private:
  void pushLinear(const Vec3& worldForce, ForceMode mode);
  void pushAngular(const Vec3& worldTorque, ForceMode mode);

  Vec3 centerOfMass_;
  bool automaticCenterOfMass_ = true;
  bool sleeping_ = false;
  bool sleepRequested_ = false;
  bool wakeRequested_ = false;
  Pending pending_;
};
