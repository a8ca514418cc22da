#pragma once
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/physics/FrictionCurve.h"
#include "core/physics/WheelHit.h"
#include "core/scene/Component.h"

class RigidBody;

// A wheel of a body above it: a ray down the body's up axis from the suspension top (the
// object's position plus `center`), a spring and damper, a spinning tyre with forward and
// sideways friction curves. The physics service simulates it every step.
class PhysicsWheel : public Component {
 public:
  float mass = 20.0f;                 // kg, for the spin
  float radius = 0.5f;                // m
  float wheelDampingRate = 0.25f;     // N·m of bearing drag per rad/s
  float suspensionDistance = 0.3f;    // m of travel below the suspension top
  float spring = 35000.0f;            // N/m
  float damper = 4500.0f;             // N·s/m
  Vec3 center;                        // local offset of the suspension top
  FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0.0f;           // N·m, positive drives forward
  float brakeTorque = 0.0f;           // N·m
  float steerAngle = 0.0f;            // degrees about the body's up, positive to the right

  bool isGrounded() const { return state.grounded; }
  bool getGroundHit(WheelHit& hit) const;
  // Centre and rotation of the wheel (steered and spun) in the world.
  void getWorldPose(Vec3& position, Quat& rotation) const;
  float rpm() const;
  RigidBody* attachedBody() const;

  void onActivate() override;
  void onDeactivate() override;

  // Written by the physics service every step.
  struct State {
    bool grounded = false;
    WheelHit hit;
    float compression = 0.0f;   // m of travel used
    float spin = 0.0f;          // rad/s, positive rolling forward
    float spinAngle = 0.0f;     // degrees
  };
  State state;
};
