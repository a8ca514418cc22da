// The AI driver of Vehicle: from waypoint to waypoint, held by red lights and traffic,
// backing out when the way ahead is blocked, turning off at junctions now and then.
#include <cmath>

#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "traffic/ObjColliderCar.h"
#include "traffic/Waypoint.h"
#include "vehicles/NewSystemLight.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float HoldDistance = 7.0f;     // m from a blocked waypoint where the car stops
constexpr float ReachDistance = 1.5f;    // m from the waypoint that count as there
constexpr float CruisePedal = 0.1f;      // the AI's full pedal
constexpr float ReversePedal = -0.1f;
constexpr float BackUpPulse = 0.2f;      // s the reversing pedal stays after the last back-up step
constexpr float TurnCoolDown = 5.0f;     // s of going straight after a turn
constexpr float ImpactBackHold = 3.0f;   // s without backing up after a hit from behind
constexpr float BrakePointSlowDown = 2.0f;  // s of forced slow-down after a brake waypoint
constexpr float IndicatorTime = 3.0f;    // s the indicator blinks
constexpr float FullLockAngle = 18.0f;   // degrees off the target that steer at full lock
constexpr float PassedReach = 3.5f;      // m behind the front within which a waypoint counts as passed
constexpr float RollingBack = 0.05f;     // m/s backward that count as rolling back
constexpr float StandingSpeed = 0.5f;    // m/s below which a waiting car stands
constexpr float MinPatience = 20.0f;     // s of standing behind traffic before backing out: past a red light's 15 s
constexpr float MaxPatience = 30.0f;
}  // namespace

void Vehicle::setSensorsActive(bool on) {
  for (ObjColliderCar* sensor : {&*ColliderForward, &*ColliderBack})
    if (sensor->object().activeSelf() != on) sensor->object().setActive(on);
}

float Vehicle::AngleDifference(const SceneObject& _look, const SceneObject& _target) const {
  return signedYawDifference(_look.position(), _look.eulerAngles().y, _target.position());
}

// Whether the car lies within `value` degrees either side of where the camera looks.
bool Vehicle::Look(float value) const {
  const float d = AngleDifference(*CamPosition_, object());
  return -value < d && d < value;
}

// A red light holds the car once it is within reach of the blocked point; the distance
// is the one measured in the last step.
void Vehicle::SystemTraffic() {
  if (!target) return;
  const Waypoint* w = target->get<Waypoint>();
  if (!w) return;
  atvStopTraffic = w->block && distance <= HoldDistance;
}

void Vehicle::countDownAITimers() {
  const float dt = Time::deltaTime();
  for (float* t : {&timeback_, &timecorner_, &gasBrake_})
    if (*t > 0) *t -= dt;
}

void Vehicle::System_IA() {
  SystemTraffic();
  if (target) distance = Vec3::distance(pivo->position(), target->position());
  countDownAITimers();
  // A person in the way is waited for (and honked at); only a car nose to nose is backed out from.
  if (target && !atvStopTraffic && ColliderForward->transito && !ColliderForward->personInWay() && outOfPatience())
    backUp(AngleDifference(object(), *target));
  else if (atvStopTraffic || ColliderForward->transito || !target)
    IA_Acceleration = 0;
  else
    steerAndDrive();
  if (!ColliderForward->transito || atvStopTraffic) timeWaitTraffic_ = 0;
  reactToSensors();
  // A car asked to move must not sleep through it: a sleeping body skips its wheels.
  if (IA_Acceleration != 0 && rb->isSleeping()) rb->wakeUp();
}

// Two cars nose to nose each wait for the other for good. A car that has stood with
// traffic in front for longer than any red light lasts backs out instead, as a driver
// would; a car with one behind it stays put. Each car's patience is its own, so one of
// the two goes first.
bool Vehicle::outOfPatience() {
  if (timeWaitTraffic_ > patience_) return true;  // backing out until the way ahead is clear
  if (std::fabs(velocity) > StandingSpeed) {
    timeWaitTraffic_ = 0;
    return false;
  }
  if (timeWaitTraffic_ == 0) patience_ = Random::range(MinPatience, MaxPatience);
  timeWaitTraffic_ += Time::deltaTime();
  return timeWaitTraffic_ > patience_;
}

// Back up while the target lies behind or the front touches something, unless a hit from
// behind (without a front contact) says the way back is taken.
void Vehicle::steerAndDrive() {
  if (passedTarget()) reachWaypoint();
  const float a = AngleDifference(object(), *target);
  const bool frontHit = ColliderForward->atv;
  const bool behind = a >= 90 || a <= -90;
  if ((behind || frontHit) && (time_ImpactBack_ <= 0 || frontHit))
    backUp(a);
  else if (timeback_ <= 0)
    driveOn();
}

// Stop first, then reverse, steering the other way.
void Vehicle::backUp(float angle) {
  if (ColliderBack->atv) return;
  timeback_ = BackUpPulse;
  IA_Acceleration = velocity > 1 ? 0.0f : ReversePedal;
  IA_Direction = -angle / FullLockAngle;
}

void Vehicle::driveOn() {
  if (velocity < -1) {
    IA_Acceleration = 0;
  } else if (distance > ReachDistance) {
    PolaryAlert_ = false;
    IA_Acceleration += (CruisePedal - IA_Acceleration) * 0.5f;
  } else {
    reachWaypoint();
  }
  IA_Direction = AngleDifference(object(), *target) / FullLockAngle;
}

// A car knocked sideways or turned round beside its waypoint cannot bring its front within
// reach of it: with the point behind its front and close by, it counts as passed, so the
// car does not circle it for good.
bool Vehicle::passedTarget() const {
  if (distance > PassedReach) return false;
  const float fromFront = signedYawDifference(pivo->position(), object().eulerAngles().y, target->position());
  return fromFront >= 90 || fromFront <= -90;
}

void Vehicle::reachWaypoint() {
  IA_Acceleration = 0;
  chooseNextWaypoint();
}

// At the waypoint: straight on, or now and then left or right where the street allows.
void Vehicle::chooseNextWaypoint() {
  const Waypoint* w = target->get<Waypoint>();
  if (!w || !w->_forward) return;  // the end of the road
  if (w->brake) timeBrake = BrakePointSlowDown;
  const int r = bus ? 0 : Random::range(0, 2);
  if (r == 2)
    turnOff(w->_right, NewSystemLight::right);
  else if (r == 1)
    turnOff(w->_left, NewSystemLight::left);
  if (r == 0 || target.get() == &w->object()) target = w->_forward;
}

void Vehicle::turnOff(const Ref<SceneObject>& next, int side) {
  if (timecorner_ > 0 || !next) return;
  target = next;
  if (!PolaryAlert_) {
    Lights->startTask(Lights->Arrow(IndicatorTime, static_cast<NewSystemLight::type>(side)));
    PolaryAlert_ = true;
  }
  timecorner_ = TurnCoolDown;
}

void Vehicle::reactToSensors() {
  // Something behind: a car rolling back into it stops. A standing car's speed wavers a
  // hair either side of 0 on its springs; reading that as rolling back would hold a car
  // with another queued behind it on the brakes for good.
  if (ColliderBack->atv) {
    time_ImpactBack_ = ImpactBackHold;
    if (velocity < -RollingBack) IA_Acceleration = 0;
  }
  if (ColliderForward->atv) time_ImpactBack_ = 0;
  IA_Direction = Mathf::clamp(IA_Direction, -1.0f, 1.0f);
  if (time_ImpactBack_ > 0) time_ImpactBack_ -= Time::deltaTime();
}
