#include "traffic/InstanceVehicle.h"

#include "core/physics/Physics.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "traffic/CameraView.h"
#include "traffic/LowTrafficGrid.h"
#include "traffic/Low_Vehicle.h"
#include "traffic/Pool.h"
#include "traffic/SpawnStats.h"
#include "traffic/SystemPooling.h"

namespace {
constexpr float Near = 50.0f, Far = 250.0f;  // m: the band a car may be placed in
constexpr float FarWait = 200.0f;            // m: beyond this a long wait re-arms the spawner
constexpr float WorkCone = 55.0f, PlaceCone = 35.0f, RearmCone = 50.0f;  // degrees
constexpr float CarUp = 0.1f, BusUp = 2.0f;  // m above the spawner the car or bus appears
}  // namespace

void InstanceVehicle::onCreate() {
  if (SystemPooling* pooling = SystemPooling::ofMainCamera(scene())) {
    poolVehicle_ = pooling->PoolVehicle;
    poolBUS_ = pooling->PoolBus;
  }
}

void InstanceVehicle::onStart() {
  transCamera_ = scene().mainCamera();
  others_ = LowTrafficGrid::of(scene());
  atvLONG = true;
  drawNext();
  file();
}

float InstanceVehicle::workCone() const { return WorkCone; }
float InstanceVehicle::workReach() const { return Far; }

void InstanceVehicle::drawNext() {
  RandomAtv = Random::range(0, 9);
  randomLONG_ = Random::range(15, 24);
}

float InstanceVehicle::AngleDiference() const {
  // Without a camera the angle reads 180, which Look refuses for any value up to 180.
  return transCamera_ ? angleFromView(*transCamera_, object().position()) : 180.0f;
}

namespace {
bool within(float angle, float cone) { return -cone < angle && angle < cone; }
}  // namespace

bool InstanceVehicle::Look(float value) const { return within(AngleDiference(), value); }

// The spawner and the camera stay put through the frame hooks, so one angle serves all
// three cones.
void InstanceVehicle::visit() {
  if (!ATV || !transCamera_) return;
  angle_ = AngleDiference();
  if (!within(angle_, WorkCone)) return;
  distance = (object().position() - transCamera_->position()).magnitude();
  if (!bus || Random::range(0, 2) != 0)
    SystemLog();
  else
    SystemLogBus();
}

void InstanceVehicle::SystemLog() { pass(false); }
void InstanceVehicle::SystemLogBus() { pass(true); }

void InstanceVehicle::pass(bool forBus) {
  TimeLONG_ += Time::deltaTime();
  const bool room = poolVehicle_ && poolVehicle_->LowCount < poolVehicle_->amount;
  if (atvLONG && distance >= Near && distance <= Far && within(angle_, PlaceCone) && room &&
      (forBus ? ClearBus() : Clear())) {
    // Disarmed before the draw is looked at: a RandomAtv of 2 to 9 places no car yet still uses up
    // the turn.
    atvLONG = false;
    if (forBus) {
      if (poolBUS_) Instance_Object(*poolBUS_, BusUp);
    } else if (RandomAtv <= 1) {
      Instance_Object(*poolVehicle_, CarUp);
    }
    drawNext();
  }
  // With a drawn wait of 15, a spawner 210 m away is armed again once the clock passes 15 s; at
  // 150 m it stays disarmed however long it waits, until the angle test below.
  if (distance > FarWait && distance < Far && TimeLONG_ > static_cast<float>(randomLONG_)) {
    atvLONG = true;
    TimeLONG_ = 0;
  }
  // This works only in the band from 50 to 55 degrees, since beyond 55 onFrame returns before
  // calling pass.
  if (!within(angle_, RearmCone)) {
    TimeLONG_ = 0;
    atvLONG = true;
  }
}

// A parked spawner's place is clear while the car it left there last is not still
// standing on it (as a low-detail car of the pool, not taken for another place).
bool InstanceVehicle::laneClear(float forward, float back, float up) const {
  if (parked) return !parkedCar_ || !parkedCar_->activeSelf() ||
                     (parkedCar_->position() - object().position()).sqrMagnitude() > 1.0f;
  const SceneObject& o = object();
  const Vec3 at = o.position();
  if (others_) {
    Vec3 along = o.forward();
    along.y = 0;
    if (along.sqrMagnitude() > 1e-6f) along = along.normalized();
    float met = 0;
    if (others_->firstAlong(at - along * back, along, back + forward, nullptr, -2.0f, met)) return false;
  }
  return !Physics::raycast(at, o.forward(), forward) && !Physics::raycast(at, -o.forward(), back) &&
         !Physics::raycast(at - o.up() * 2.0f, o.up(), up);
}

bool InstanceVehicle::Clear() const { return laneClear(5.0f, 5.0f, 1.0f); }
bool InstanceVehicle::ClearBus() const { return laneClear(10.0f, 7.0f, 2.0f); }

void InstanceVehicle::Instance_Object(Pool& pool, float _up) {
  Ref<SceneObject> copy = pool.GetInstance();
  if (!copy) return;
  copy->setPositionAndRotation(object().position() + object().up() * _up, object().rotation());
  if (Low_Vehicle* low = copy->get<Low_Vehicle>()) {
    low->atv = !parked;
    low->target = &object();
    if (others_) others_->placed(*low);
  }
  if (parked) parkedCar_ = copy;
  ++(&pool == poolBUS_.get() ? SpawnStats::get().busesLow : SpawnStats::get().carsLow);
}
