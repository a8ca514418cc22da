#include <cmath>
#include <unordered_map>

#include "core/math/Mathf.h"
#include "platform/physics/world.h"

namespace {

constexpr int SolverIterations = 6;
constexpr float SlipSpeedFloor = 0.5f;  // m/s: slips of slower tyres are measured against this

struct TyreInput {
  float motor, brake, damping, inertia, radius;
  float vLong;      // m/s along the tyre's heading at the contact, with this step's gravity
  float massLong;   // kg of body the tyre pushes along its heading
  float limit;      // N·s the ground can give this step
};

// Wheel spin, brake and ground friction solved together for one step (a few
// Gauss-Seidel passes), so a braked wheel locks and a driven one spins up without the
// stiff tyre blowing up at a 50 Hz step. Returns the impulse on the body along the
// heading; updates the spin.
float solveLongitudinal(const TyreInput& in, float dt, float& spin) {
  spin += (in.motor - in.damping * spin) * dt / in.inertia;
  const float brakeMax = in.brake * dt;
  float brakeImpulse = 0, groundImpulse = 0;
  float v = in.vLong;
  const float r = in.radius;
  for (int i = 0; i < SolverIterations; ++i) {
    const float oldBrake = brakeImpulse;
    brakeImpulse = Mathf::clamp(brakeImpulse - spin * in.inertia, -brakeMax, brakeMax);
    spin += (brakeImpulse - oldBrake) / in.inertia;
    const float slipSpeed = spin * r - v;
    const float oldGround = groundImpulse;
    groundImpulse = Mathf::clamp(groundImpulse + slipSpeed / (r * r / in.inertia + 1.0f / in.massLong), -in.limit, in.limit);
    const float delta = groundImpulse - oldGround;
    v += delta / in.massLong;
    spin -= delta * r / in.inertia;
  }
  return groundImpulse;
}

}  // namespace

void PhysicsWorld::simulateWheels(float dt) {
  if (wheels.empty() || dt <= 0) return;
  // The body's share each grounded wheel pushes, from the last step's contacts.
  std::unordered_map<const RigidBody*, int> grounded;
  for (PhysicsWheel* w : wheels)
    if (w->state.grounded && w->isActiveAndEnabled()) ++grounded[w->attachedBody()];

  for (PhysicsWheel* w : wheels) {
    PhysicsWheel::State& st = w->state;
    if (!w->isActiveAndEnabled()) {
      st.grounded = false;
      continue;
    }
    RigidBody* rb = w->attachedBody();
    auto found = rb ? bodyOf.find(rb) : bodyOf.end();
    BodyEntry* e = found != bodyOf.end() ? found->second : nullptr;
    SceneObject& o = w->object();
    const Vec3 up = o.up();
    const Vec3 top = o.transformPoint(w->center);
    const float r = std::fmax(0.01f, w->radius);
    const float travel = std::fmax(0.0f, w->suspensionDistance);
    const float inertia = std::fmax(1e-3f, 0.5f * w->mass * r * r);
    RayHit hit;
    const bool touching = raycast(top, -up, travel + r, QueryFilter{}, &hit, rb, GStatic | GBody);
    const bool wasGrounded = st.grounded;
    st.grounded = touching;
    if (!touching) {
      // In the air the wheel spins freely under its motor, brake and bearings.
      st.compression = 0;
      float spin = st.spin + (w->motorTorque - w->wheelDampingRate * st.spin) * dt / inertia;
      spin = Mathf::moveTowards(spin, 0.0f, w->brakeTorque * dt / inertia);
      st.spin = spin;
      st.spinAngle = Mathf::wrap360(st.spinAngle + st.spin * dt * Mathf::Rad2Deg);
      continue;
    }
    const float compression = Mathf::clamp(travel + r - hit.distance, 0.0f, travel);
    const float rate = wasGrounded ? (compression - st.compression) / dt : 0.0f;
    st.compression = compression;
    const float load = std::fmax(0.0f, w->spring * compression + w->damper * rate);

    const Vec3 n = hit.normal;
    const Quat heading = o.rotation() * Quat::angleAxis(w->steerAngle, Vec3::up());
    Vec3 fwd = Vec3::projectOnPlane(heading * Vec3::forward(), n).normalized();
    if (fwd.sqrMagnitude() == 0) fwd = heading * Vec3::forward();
    const Vec3 side = Vec3::cross(n, fwd).normalized();

    WheelHit& wh = st.hit;
    wh.point = hit.point;
    wh.normal = n;
    wh.forwardDir = fwd;
    wh.sidewaysDir = side;
    wh.force = load;
    wh.collider = hit.shape;

    const bool simulated = e && e->inWorld && !e->kinematic;
    if (!simulated) {
      wh.forwardSlip = wh.sidewaysSlip = 0;
      st.spinAngle = Mathf::wrap360(st.spinAngle + st.spin * dt * Mathf::Rad2Deg);
      continue;
    }
    btRigidBody& b = *e->body;
    const btVector3 contact = toBt(hit.point);
    const btVector3 arm = contact - b.getCenterOfMassPosition();
    // What the contact would do this step without the tyre: now, plus gravity.
    const Vec3 v = toVec(b.getVelocityInLocalPoint(arm)) + gravity * dt;
    const float vLong = Vec3::dot(v, fwd);
    const float vLat = Vec3::dot(v, side);
    const float share = static_cast<float>(std::max(1, grounded[rb]));
    const float massLong = 1.0f / (b.computeImpulseDenominator(contact, toBt(fwd)) * share);
    const float massLat = 1.0f / (b.computeImpulseDenominator(contact, toBt(side)) * share);

    const float spinAfterMotor = st.spin + w->motorTorque * dt / inertia;
    wh.forwardSlip = (spinAfterMotor * r - vLong) / std::fmax(std::fabs(vLong), SlipSpeedFloor);
    wh.sidewaysSlip = std::atan2(vLat, std::fmax(std::fabs(vLong), SlipSpeedFloor));

    const float limitLong = load * dt * w->forwardFriction.limit(wh.forwardSlip);
    const float limitLat = load * dt * w->sidewaysFriction.limit(wh.sidewaysSlip);
    float spin = st.spin;
    float impulseLong = solveLongitudinal({w->motorTorque, w->brakeTorque, w->wheelDampingRate, inertia, r, vLong,
                                           massLong, limitLong},
                                          dt, spin);
    float impulseLat = Mathf::clamp(-vLat * massLat, -limitLat, limitLat);
    // One tyre cannot give full grip both ways at once.
    if (limitLong > 0 && limitLat > 0) {
      const float q = (impulseLong / limitLong) * (impulseLong / limitLong) + (impulseLat / limitLat) * (impulseLat / limitLat);
      if (q > 1) {
        const float s = 1.0f / std::sqrt(q);
        impulseLong *= s;
        impulseLat *= s;
      }
    }
    st.spin = spin;
    st.spinAngle = Mathf::wrap360(st.spinAngle + st.spin * dt * Mathf::Rad2Deg);
    const Vec3 force = up * load + fwd * (impulseLong / dt) + side * (impulseLat / dt);
    b.applyForce(toBt(force), arm);
    b.activate(true);
  }
}
