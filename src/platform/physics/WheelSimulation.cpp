#include "platform/physics/WheelSimulation.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr float SlipSpeedFloor = 0.5f;  // m/s: slips of slower tyres are measured against this
constexpr float WheeledSleepSpeed = 0.1f;  // m/s below which a body on wheels may fall asleep
constexpr float WheeledSleepTurn = 0.1f;   // rad/s likewise

struct TyreInput {
  float motor, brake, damping, inertia, radius;
  float vLong;      // m/s along the tyre's heading at the contact, with this step's gravity
  float massLong;   // kg of body the tyre pushes along its heading
  float limit;      // N·s the ground can give this step
};

// Wheel spin, brake and ground friction for one step. A brake strong enough to hold the
// wheel locks it to the body and the tyre then stops the contact outright (so a braked car
// holds on a slope); otherwise the brake slows the spin and the tyre matches the spinning
// wheel and the body, both solved exactly, so the stiff tyre stays calm at a 50 Hz step.
// Returns the impulse on the body along the heading; updates the spin.
float solveLongitudinal(const TyreInput& in, float dt, float& spin) {
  spin += (in.motor - in.damping * spin) * dt / in.inertia;
  const float r = in.radius;
  const float brakeMax = in.brake * dt;
  const float lockedImpulse = Mathf::clamp(-in.vLong * in.massLong, -in.limit, in.limit);
  const float holding = lockedImpulse * r - spin * in.inertia;
  if (brakeMax > 0 && std::fabs(holding) <= brakeMax) {
    spin = 0;
    return lockedImpulse;
  }
  spin = Mathf::moveTowards(spin, 0.0f, brakeMax / in.inertia);
  const float slipSpeed = spin * r - in.vLong;
  const float impulse = Mathf::clamp(slipSpeed / (r * r / in.inertia + 1.0f / in.massLong), -in.limit, in.limit);
  spin -= impulse * r / in.inertia;
  return impulse;
}

}  // namespace

WheelSimulation::WheelSimulation(PhysicsWorld& w) : world_(w) {}

void WheelSimulation::step(float dt) {
  if (world_.liveWheels.empty() || dt <= 0) return;
  gatherBodies();
  for (WheelEntry* wp : world_.liveWheels) simulate(*wp, dt);
}

void WheelSimulation::simulate(WheelEntry& we, float dt) {
  ++world_.visits.wheels;
  PhysicsWheel* w = we.wheel;
  PhysicsWheel::State& st = w->state;
  if (!w->isActiveAndEnabled()) {
    st.grounded = false;
    return;
  }
  BodyEntry* e = we.stepBody;
  RigidBody* rb = e ? e->rb : nullptr;
  // A body at rest keeps its wheels as they were until something wakes it.
  if (e && e->inWorld && !e->kinematic && !e->body->isActive()) return;
  SceneObject& o = w->object();
  const Vec3 up = o.up();
  const Vec3 top = o.transformPoint(w->center);
  const float r = std::fmax(0.01f, w->radius);
  const float travel = std::fmax(0.0f, w->suspensionDistance);
  const float inertia = std::fmax(1e-3f, 0.5f * w->mass * r * r);
  RayHit hit;
  const bool touching = world_.raycast(top, -up, travel + r, QueryFilter{}, &hit, rb, GStatic | GBody);
  const bool wasGrounded = st.grounded;
  st.grounded = touching;
  if (!touching) {
    spinInTheAir(*w, inertia, dt);
    return;
  }
  const float compression = Mathf::clamp(travel + r - hit.distance, 0.0f, travel);
  // How fast the spring closes: the body's speed toward the ground at the wheel.
  float rate = 0;
  if (e && e->inWorld && !e->kinematic) {
    const btRigidBody& b = *e->body;
    rate = -Vec3::dot(toVec(b.getVelocityInLocalPoint(toBt(top) - b.getCenterOfMassPosition())), up);
  } else if (wasGrounded) {
    rate = (compression - st.compression) / dt;
  }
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
    return;
  }
  applyTyreForces(*e, *w, hit, load, inertia, dt);
}

// In the air the wheel spins freely under its motor, brake and bearings.
void WheelSimulation::spinInTheAir(PhysicsWheel& w, float inertia, float dt) {
  PhysicsWheel::State& st = w.state;
  st.compression = 0;
  float spin = st.spin + (w.motorTorque - w.wheelDampingRate * st.spin) * dt / inertia;
  spin = Mathf::moveTowards(spin, 0.0f, w.brakeTorque * dt / inertia);
  st.spin = spin;
  st.spinAngle = Mathf::wrap360(st.spinAngle + st.spin * dt * Mathf::Rad2Deg);
}

// The tyre's grip along and across the ground, within one friction ellipse, pushes the
// body at the contact; the wheel's spin follows.
void WheelSimulation::applyTyreForces(BodyEntry& e, PhysicsWheel& w, const RayHit& hit, float load, float inertia,
                                      float dt) {
  PhysicsWheel::State& st = w.state;
  WheelHit& wh = st.hit;
  const Vec3 n = wh.normal, fwd = wh.forwardDir, side = wh.sidewaysDir;
  const float r = std::fmax(0.01f, w.radius);
  btRigidBody& b = *e.body;
  const btVector3 contact = toBt(hit.point);
  const btVector3 arm = contact - b.getCenterOfMassPosition();
  // What the contact would do this step without the tyre: now, plus gravity.
  const Vec3 v = toVec(b.getVelocityInLocalPoint(arm)) + world_.gravity * dt;
  const float vLong = Vec3::dot(v, fwd);
  const float vLat = Vec3::dot(v, side);
  const float share = static_cast<float>(std::max(1, e.groundedWheels));
  const float massLong = 1.0f / (b.computeImpulseDenominator(contact, toBt(fwd)) * share);
  const float massLat = 1.0f / (b.computeImpulseDenominator(contact, toBt(side)) * share);

  const float spinAfterMotor = st.spin + w.motorTorque * dt / inertia;
  wh.forwardSlip = (spinAfterMotor * r - vLong) / std::fmax(std::fabs(vLong), SlipSpeedFloor);
  wh.sidewaysSlip = std::atan2(vLat, std::fmax(std::fabs(vLong), SlipSpeedFloor));

  const float limitLong = load * dt * w.forwardFriction.limit(wh.forwardSlip);
  const float limitLat = load * dt * w.sidewaysFriction.limit(wh.sidewaysSlip);
  float spin = st.spin;
  float impulseLong = solveLongitudinal({w.motorTorque, w.brakeTorque, w.wheelDampingRate, inertia, r, vLong,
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
  // The ground pushes back along its normal: along the body's own up, a car that sits
  // pitched on its springs would be pushed along a flat road with no pedal held.
  const Vec3 force = n * load + fwd * (impulseLong / dt) + side * (impulseLat / dt);
  b.applyForce(toBt(force), arm);
}

// Each wheel's body, how many of its wheels stood on the ground after the last step
// (each pushes its share), and whether a motor asks a sleeping body to move.
void WheelSimulation::gatherBodies() {
  for (WheelEntry* wp : world_.liveWheels) {
    WheelEntry& we = *wp;
    PhysicsWheel& w = *we.wheel;
    if (we.bodiesVersion != world_.bodiesVersion || w.object().parent() != we.parent) {
      RigidBody* rb = w.attachedBody();
      auto found = rb ? world_.bodyOf.find(rb) : world_.bodyOf.end();
      we.body = found != world_.bodyOf.end() ? found->second : nullptr;
      we.parent = w.object().parent();
      we.bodiesVersion = world_.bodiesVersion;
    }
    we.stepBody = w.isActiveAndEnabled() ? we.body : nullptr;
    if (we.stepBody) we.stepBody->groundedWheels = 0;
  }
  for (WheelEntry* wp : world_.liveWheels) {
    BodyEntry* e = wp->stepBody;
    WheelEntry& we = *wp;
    if (!e) continue;
    if (we.wheel->state.grounded) ++e->groundedWheels;
    if (!e->inWorld || e->kinematic) continue;
    btRigidBody& b = *e->body;
    if (!e->wheeled) {
      // A car rolling slowly is not at rest yet: it sleeps only when nearly still.
      b.setSleepingThresholds(WheeledSleepSpeed, WheeledSleepTurn);
      e->wheeled = true;
    }
    if (we.wheel->motorTorque != 0 && !b.isActive()) b.activate(true);
  }
}
