/*
 * Drives one car through its physics step, whether a player, the AI or nobody is at the wheel.
 * Each step smooths the forward speed, then one of three branches sets steering, motor and brake
 * torque and lamps; skid marks and engine sounds follow from the result. Braking and driving edit
 * copies of the rear tyres' friction, which take effect when they are written back at the end of
 * the branch. Pooled cars pass through resetForReuse and restart their traffic role on the next
 * activation.
 */
#include "vehicles/Vehicle.h"

#include <cmath>
#include <string_view>

#include "core/ReportProbes.h"
#include "core/audio/AudioChannel.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/physics/PhysicsWheel.h"
#include "core/physics/RigidBody.h"
#include "core/render/TrailEmitter.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "player/InputVehicleManager.h"
#include "vehicles/NewSystemLight.h"

namespace {
constexpr float SteeringLock = 30.0f;     // degrees of the front wheels at full steering
constexpr float SteeringRate = 10.0f;     // steering input per second
// From centre to full lock takes a tenth of a second, from one lock to the other two tenths.
constexpr float HoldingBrake = 1000.0f;   // N·m on every wheel
constexpr float EngineBraking = 30.0f;    // N·m on every wheel with no pedal: coasts to rest, then holds
constexpr float IdlePedal = 0.005f;       // a released pedal eases out and counts as none below this
constexpr float LooseRear = 0.5f;         // rear sideways stiffness while braking
constexpr float GrippingRear = 2.0f;      // rear sideways stiffness while driving
constexpr float DownForce = 5.0f;         // m/s² pressing a driven car onto the road
constexpr float StartingPush = 2000.0f;   // N·s that sets an AI car rolling
constexpr float SkidSlip = 0.2f;          // radians of sideways slip that leave a mark
constexpr float DriftMemory = 0.1f;       // s a skid keeps the car drifting
constexpr const char* PlateLetters = "ABCDEFGHIJLMNOPQRSTUVXZWY";
constexpr const char* PlateDigits = "1234567890";

// Nobody drives it and its body sleeps: its wheels and trails stay where they are.
bool parkedAtRest(const Vehicle& v) { return !v.ATV && !v.IA && v.rb && v.rb->isSleeping(); }
}  // namespace

// At a smoothed speed of 4 this only eases the pedal to 0.05; at 6 it also sets gasBrake_, and a
// positive gasBrake_ sends stepAI into its braking branch.
void Vehicle::CurveBrake() {
  if (velocity > 3) IA_Acceleration = 0.05f;
  if (velocity > 5) gasBrake_ = 0.05f;
}

// It has to be exactly zero: stepAI compares with 0.0f to choose full braking, while a small value
// such as 0.05 still drives.
void Vehicle::Brake() { IA_Acceleration = 0.0f; }

void Vehicle::seatDriver(SceneObject* driver) { DriverMan = driver; }

SceneObject* Vehicle::driver() const { return DriverMan.get(); }

// Stops the body at once, but the smoothed velocity is left alone and closes on zero by a tenth
// per physics step.
void Vehicle::halt() {
  if (rb) rb->velocity = rb->angularVelocity = Vec3::zero();
}

bool Vehicle::callOperation(std::string_view name) {
  if (name == "CurveBrake") {
    CurveBrake();
    return true;
  }
  if (name == "Brake") {
    Brake();
    return true;
  }
  return false;
}

char Vehicle::RandomPlate(typePlate kind) {
  const std::string_view set = kind == _letter ? PlateLetters : PlateDigits;
  return set[static_cast<std::size_t>(Random::range(0, static_cast<int>(set.size()) - 1))];
}

void Vehicle::drawPlate() {
  // Three letters, a digit, a letter and two digits, as in ABC1D23.
  const typePlate kinds[7] = {_letter, _letter, _letter, _number, _letter, _number, _number};
  numberPlate.clear();
  for (typePlate k : kinds) numberPlate += RandomPlate(k);
}

void Vehicle::onCreate() {
  registerProbes();
  takeDriverPool();
}

void Vehicle::onActivate() {
  // The flag keeps the count and the list in step: a repeated activation can't enter the car
  // twice, and onDeactivate removes it only if it was entered.
  if (!counted_) {
    ++activeCount_;
    active().push_back(this);
  }
  counted_ = true;
  if (restartOnActivate_) {
    restartOnActivate_ = false;
    startTraffic();
  }
}

void Vehicle::resetForReuse() {
  ATV = false;
  IA = false;
  velocity = 0.0f;
  distance = 0.0f;
  IA_Acceleration = IA_Direction = 0.0f;
  atvStopTraffic = false;
  DriverMan = nullptr;
  target = nullptr;
  MyLow = nullptr;
  timeBrake = 0.0f;
  m_SmoothedSteeringInput_ = Localtorque_ = 0.0f;
  timeback_ = timecorner_ = gasBrake_ = time_ImpactBack_ = 0.0f;
  PolaryAlert_ = false;
  timeWaitTraffic_ = patience_ = 0.0f;
  blockBrake_ = blockNormal_ = blockBack_ = false;
  IsDrifting_ = false;
  time_drift_ = 0.0f;
  playerDrove_ = false;
  // A car that has not started yet gets its driver and push from onStart; asking for them here too
  // would give it both twice.
  restartOnActivate_ = started();
}

void Vehicle::onDeactivate() {
  if (counted_) {
    --activeCount_;
    std::erase(active(), this);
  }
  counted_ = false;
}

void Vehicle::registerProbes() {
  ReportProbes::add("objects.carsFull", [] { return nlohmann::json(activeCount_); });
}

void Vehicle::onStart() {
  SceneObject* cam = scene().mainCamera();
  if (cam) input_ = cam->get<InputVehicleManager>();
  rb = object().get<RigidBody>();
  // CenterOfMass is an offset from the body's current centre, so applying it a second time would
  // shift the centre again.
  rb->setCenterOfMass(rb->centerOfMass() + CenterOfMass);
  // Whole friction settings are copied so that braking and driving can change the stiffness alone
  // and write the rest back unchanged.
  BrakeHandLeft_ = WheelBackLeft.wheelCollider->sidewaysFriction;
  BrakeHandRight_ = WheelBackRight.wheelCollider->sidewaysFriction;
  CamPosition_ = cam;
  drawPlate();
  startTraffic();
}

// An AI car's driver figure and its first push, at its first frame and at each hand-out
// of a pooled copy.
void Vehicle::startTraffic() {
  if (!IA) return;
  InstanceLowMotorist();
  // Traffic told to stand still gets its driver but no push.
  if (!atvStopTraffic) rb->addRelativeForce({0, 0, StartingPush}, ForceMode::Impulse);
}

void Vehicle::onPhysicsStep() {
  slowDownForBrakeArea();
  smoothVelocity();
  // The player's flag is tested first, so a car with both flags set obeys the player.
  if (ATV) {
    playerDrove_ = true;
    stepPlayer();
  }
  else if (IA)
    stepAI();
  else
    stepParked();
  if (!parkedAtRest(*this)) SystemDrift();
  if (!ATV && !NoDown) SystemDistance();
}

void Vehicle::onLateFrame() {
  if (!parkedAtRest(*this)) poseAllWheels();
}

void Vehicle::slowDownForBrakeArea() {
  if (timeBrake <= 0) return;
  if (velocity > 3) IA_Acceleration = 0.05f;
  if (velocity > 5) gasBrake_ = 0.05f;
  timeBrake -= Time::deltaTime();
}

// Signed: negative while the car rolls backwards. bodySpeed has no sign and also counts sideways
// and vertical motion.
float Vehicle::forwardSpeed() const { return Vec3::dot(rb->velocity, object().forward()); }
float Vehicle::bodySpeed() const { return rb->velocity.magnitude(); }

// Moves a tenth of the way per step: with a steady 10 m/s from rest it reads 1, then 1.9, then
// 2.71. Thresholds on velocity therefore lag behind the body.
void Vehicle::smoothVelocity() { velocity += (forwardSpeed() - velocity) * 0.1f; }

void Vehicle::stepPlayer() {
  LightFlare->setActive(true);
  steerToward(input_->Horizontal());
  FixedWheel();
  SystemAudioBus();
  if (input_->Brake()) {
    brake();
    if (atvLights) SystemBrake(true);
  } else {
    if (atvLights) SystemBrake(false);
    drive([this] { return input_->Acceleration(); });
  }
  if (atvLights) {
    SystemNormal(true);
    SystemBack(input_->Acceleration() < -0.5f);
  }
  // Must follow brake or drive, which change only the stored copies; the wheels would otherwise
  // use the previous step's stiffness.
  writeRearFriction();
  setSensorsActive(false);
}

void Vehicle::stepAI() {
  LightFlare->setActive(true);
  setSensorsActive(true);
  // Runs before steering and pedal are read, so a change it makes to either counts in this same
  // step.
  System_IA();
  steerToward(IA_Direction);
  FixedWheel();
  SystemAudioBus();
  if (atvLights) {
    SystemNormal(true);
    SystemBack(IA_Acceleration < -0.5f);
  }
  if (IA_Acceleration == 0.0f || gasBrake_ > 0) {
    brake();
    if (atvLights) SystemBrake(true);
  } else {
    if (atvLights) SystemBrake(false);
    drive([this] { return IA_Acceleration; });
  }
  writeRearFriction();
}

// Parked: held on every wheel, dark and silent. The brake lamps keep what they last showed.
void Vehicle::stepParked() {
  LightFlare->setActive(false);
  setSensorsActive(false);
  for (const Wheel* w : {&WheelForwardLeft, &WheelForwardRight, &WheelBackLeft, &WheelBackRight})
    w->wheelCollider->brakeTorque = HoldingBrake;
  if (atvLights) {
    SystemBack(false);
    SystemNormal(false);
  }
}

// An AI asking for more than full lock gets full lock: the wheels stop at 30 degrees.
void Vehicle::steerToward(float target) {
  target = Mathf::clamp(target, -1.0f, 1.0f);
  // With a 0.02 s step the input moves by at most 0.2, so full lock from centre takes five steps.
  m_SmoothedSteeringInput_ = Mathf::moveTowards(m_SmoothedSteeringInput_, target, SteeringRate * Time::deltaTime());
}

void Vehicle::FixedWheel() {
  const float angle = m_SmoothedSteeringInput_ * SteeringLock;
  WheelForwardLeft.wheelCollider->steerAngle = angle;
  WheelForwardRight.wheelCollider->steerAngle = angle;
  poseAllWheels();
  // Refreshes Localtorque_, which drive multiplies by the pedal, so FixedWheel has to come before
  // drive.
  Torque();
}

void Vehicle::UpdateWheelFromCollider(const Wheel& wheel) {
  Vec3 position;
  Quat rotation;
  wheel.wheelCollider->getWorldPose(position, rotation);
  wheel.wheelTransform->setPositionAndRotation(position, rotation);
}

void Vehicle::poseAllWheels() {
  UpdateWheelFromCollider(WheelForwardLeft);
  UpdateWheelFromCollider(WheelForwardRight);
  UpdateWheelFromCollider(WheelBackLeft);
  UpdateWheelFromCollider(WheelBackRight);
}

// Strong push from rest, a gentle one while cruising, none at top speed; either way.
void Vehicle::Torque() {
  // At 4 m/s the push is torque_start - 4. The first test wins below 10 m/s even for a car whose
  // maxSpeed is lower than that.
  const float s = bodySpeed();
  if (s < 10)
    Localtorque_ = torque_start - s;
  else if (s < maxSpeed)
    Localtorque_ = torque_end;
  else
    Localtorque_ = 0;
}

void Vehicle::SystemAudioBus() {
  if (!BusreverseSound) return;
  const bool reversing = forwardSpeed() < -0.5f;
  if (BusreverseSound->activeSelf() != reversing) BusreverseSound->setActive(reversing);
}

// Full brakes with a loose rear, so a braking car can slide.
void Vehicle::brake() {
  BrakeHandLeft_.stiffness = LooseRear;
  BrakeHandRight_.stiffness = LooseRear;
  for (const Wheel* w : {&WheelForwardLeft, &WheelForwardRight, &WheelBackLeft, &WheelBackRight})
    w->wheelCollider->brakeTorque = HoldingBrake;
}

// The pedal is asked once per use: a player's pedal smooths a step on every reading.
template <class Pedal>
void Vehicle::drive(Pedal pedal) {
  PhysicsWheel& left = *WheelForwardLeft.wheelCollider;
  PhysicsWheel& right = *WheelForwardRight.wheelCollider;
  const float dt = Time::deltaTime();
  left.motorTorque = pedal() * speed * dt;
  right.motorTorque = pedal() * speed * dt;
  // The press goes straight down: the body's own down tilts with the car's pitch on its
  // springs and would push it along a flat road with no pedal held.
  if (left.isGrounded() || right.isGrounded()) {
    // The pedal's sign gives the direction, so a negative one pushes backwards. With both front
    // wheels in the air there is neither push nor press.
    rb->addRelativeForce({0, 0, pedal() * Localtorque_}, ForceMode::Acceleration);
    rb->addForce(Vec3::down() * DownForce, ForceMode::Acceleration);
  }
  BrakeHandLeft_.stiffness = GrippingRear;
  BrakeHandRight_.stiffness = GrippingRear;
  // Reuses the torque just stored instead of taking another pedal reading. The common factor speed
  // * dt cancels for a positive speed: a pedal of 0.004 coasts against 30 N·m, one of 0.05 gets no
  // brake. Writing the zero also releases the holding brake of an earlier step.
  const float coasting = std::fabs(left.motorTorque) < IdlePedal * speed * dt ? EngineBraking : 0.0f;
  for (const Wheel* w : {&WheelForwardLeft, &WheelForwardRight, &WheelBackLeft, &WheelBackRight})
    w->wheelCollider->brakeTorque = coasting;
}

void Vehicle::writeRearFriction() {
  WheelBackLeft.wheelCollider->sidewaysFriction = BrakeHandLeft_;
  WheelBackRight.wheelCollider->sidewaysFriction = BrakeHandRight_;
}

void Vehicle::SystemBrake(bool on) {
  // The steps ask for a lamp state every time; only a change is passed on, so the materials aren't
  // set again each step. SystemNormal and SystemBack work the same way.
  if (on == blockBrake_) return;
  BrakeLightsOK(on);
  blockBrake_ = on;
}

void Vehicle::SystemNormal(bool on) {
  if (on == blockNormal_) return;
  OkNormalLights(on);
  blockNormal_ = on;
}

void Vehicle::SystemBack(bool on) {
  if (on == blockBack_) return;
  OkBack(on);
  blockBack_ = on;
}

bool Vehicle::brakeSignal() {
  if (ATV) return input_->Brake();
  // An AI car held by a zero pedal alone brakes in stepAI but gives no signal here, so it stands
  // without skid marks or drift sound.
  if (IA) return gasBrake_ > 0;
  return false;
}

float Vehicle::pedalValue() {
  // Each call is a fresh reading, so adding or dropping calls changes how fast a player's pedal
  // eases.
  if (ATV) return input_->Acceleration();
  return IA_Acceleration;
}

void Vehicle::SystemDrift() {
  const bool driven = ATV || IA;
  const bool braking = driven && brakeSignal();
  // Runs for undriven cars too: GetDrift then returns false for every wheel, which switches their
  // trails off.
  skids(braking);
  if (!driven) {
    silence();
    return;
  }
  mixSounds(braking);
}

bool Vehicle::GetDrift(const Wheel& wheel, bool braking) const {
  if (!ATV && !IA) return false;
  WheelHit hit;
  // A wheel off the ground leaves no mark, even under braking. On the ground, braking counts as a
  // skid whatever the slip.
  if (!wheel.wheelCollider->getGroundHit(hit)) return false;
  return std::fabs(hit.sidewaysSlip) > SkidSlip || braking;
}

void Vehicle::skids(bool braking) {
  const Wheel* wheels[4] = {&WheelForwardLeft, &WheelForwardRight, &WheelBackLeft, &WheelBackRight};
  TrailEmitter* trails[4] = {&*VFXdrift_forwardLeft, &*VFXdrift_forwardRight, &*VFXdrift_backLeft,
                             &*VFXdrift_backRight};
  for (int i = 0; i < 4; ++i) {
    // Lowers the trail by aro from the wheel's centre, so the wheels must be posed before this.
    trails[i]->object().setPosition(wheels[i]->wheelTransform->position() - Vec3::up() * aro);
    const bool skidding = GetDrift(*wheels[i], braking);
    trails[i]->emitting = skidding;
    // One skidding wheel is enough to restart the memory; at 0.02 s a step the car then counts as
    // drifting for about five steps.
    if (skidding) time_drift_ = 0;
  }
  if (time_drift_ < DriftMemory) {
    IsDrifting_ = true;
    time_drift_ += Time::deltaTime();
  } else {
    IsDrifting_ = false;
  }
}

void Vehicle::silence() {
  IdleSound->volume = 0;
  Drift->volume = 0;
  ReverseSound->volume = 0;
  RunningSound->volume = 0;
  SpeedSound->volume = 0;
  StartSound->object().setActive(false);
}

void Vehicle::mixSounds(bool braking) {
  const float s = bodySpeed();
  Drift->volume = IsDrifting_ || braking ? s / 20.0f : 0.0f;
  // Full at rest, half at 2.5 and silent from 5 upwards, the same range over which the engine
  // sounds below fade in.
  IdleSound->volume = 1.0f - Mathf::clamp(velocity * 0.2f, 0.0f, 1.0f);
  if (pedalValue() < 0) {
    RunningSound->volume = 0;
    SpeedSound->volume = 0;
    // While the car still rolls forward the clamp gives zero and the volume sits at 0.1. With a
    // maximum of 0.8 and a velocity of -2.5 it is 0.5 * 0.7 + 0.1 = 0.45.
    ReverseSound->volume = Mathf::clamp(-velocity * 0.2f, 0.0f, 1.0f) * (ReverseSoundMaxVolume - 0.1f) + 0.1f;
    ReverseSound->pitch = -0.3f - s / maxSpeed;
  } else {
    ReverseSound->volume = 0;
    // Near top speed or with the pedal almost released, SpeedSound leads; the other channel stays
    // faintly audible at 0.08.
    const bool pulling = velocity < maxSpeed - 1 && pedalValue() > 0.1f;
    AudioChannel& lead = pulling ? *RunningSound : *SpeedSound;
    AudioChannel& other = pulling ? *SpeedSound : *RunningSound;
    other.volume = 0.08f;
    lead.volume = Mathf::clamp(velocity * 0.2f, 0.0f, 1.0f) * (RunningSoundMaxVolume - 0.1f) + 0.1f;
    // Runs from 0.5 at rest to 1.5 at maxSpeed, which must not be zero.
    lead.pitch = s / maxSpeed + 0.5f;
  }
  StartSound->object().setActive(true);
}

void Vehicle::BrakeLightsOK(bool on) { Lights->BrakeLightsOK(on); }
void Vehicle::OkNormalLights(bool on) { Lights->OkNormalLights(on); }
void Vehicle::OkBack(bool on) { Lights->OkBack(on); }
