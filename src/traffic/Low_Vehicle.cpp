#include "traffic/Low_Vehicle.h"

#include <algorithm>

#include "core/Resources.h"
#include "core/math/Quat.h"
#include "core/physics/Physics.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "traffic/CameraView.h"
#include "traffic/CarPool.h"
#include "traffic/LowTrafficGrid.h"
#include "traffic/SpawnStats.h"
#include "traffic/Waypoint.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float HandOverNear = 30.0f;  // m: closer than this a full car takes over
constexpr float ViewCone = 50.0f;      // degrees either side of the camera's heading
constexpr int MaxFullCarsBefore = 8;   // a hand-over needs at most this many full cars about
constexpr float Arrived = 4.0f;        // m from the target point
constexpr float TurnRate = 0.07f;      // share of the way to the target's bearing per frame
constexpr float BlockReach = 7.0f;     // m before a blocked point where it holds
constexpr float SameWay = 0.7f;        // cosine: another car heading within 45 degrees is ahead in the queue
}  // namespace

int Low_Vehicle::randomColor() const {
  return Colors.empty() ? 0 : Random::range(0, static_cast<int>(Colors.size()) - 1);
}

// Room for the working copy of the materials, made with the car: a pooled copy's first
// start while playing then copies into it without taking memory.
void Low_Vehicle::onCreate() {
  if (const MeshVisual* visual = object().get<MeshVisual>()) Mats_.reserve(visual->materials.size());
}

void Low_Vehicle::onStart() {
  rend_ = object().get<MeshVisual>();
  transCamera_ = scene().mainCamera();
  others_ = LowTrafficGrid::of(scene());
  if (rend_) Mats_ = rend_->materials;
  _Color = randomColor();
}

void Low_Vehicle::onFrame() {
  if (!transCamera_) return;
  distance_ = (object().position() - transCamera_->position()).magnitude();
  if (target) TargetDistance = (object().position() - target->position()).magnitude();
  if (!inViewCone(*transCamera_, object().position(), ViewCone) || distance_ < HandOverNear) {
    object().setActive(false);
    if (Vehicle::trafficCount() <= MaxFullCarsBefore)
      InstanceCar();
    else
      ++SpawnStats::get().carsDropped;
    return;
  }
  moving_ = !blocked() && atv && !atvStopTraffic;
  if (moving_) Movement();
  if (target)
    if (const Waypoint* w = target->get<Waypoint>()) atvStopTraffic = w->block && TargetDistance <= BlockReach;
  showLampsAndPaint();
}

// The rays meet what has a collider, and the other low-detail cars through their grid:
// only one ahead heading the same way holds this one up (another met across its way,
// turning through a junction, drives on by itself), so two turning cars never wait for
// each other for good.
bool Low_Vehicle::blocked() {
  const SceneObject& o = object();
  Vec3 ahead = o.forward();
  ahead.y = 0;
  if (ahead.sqrMagnitude() > 1e-6f) ahead = ahead.normalized();
  for (const seta* ray : {&_1, &_2}) {
    const Vec3 from = o.position() + o.right() * ray->right + o.forward() * ray->forward + Vec3::up() * rayHeight;
    float at = 0;
    const float queue = std::min(queueReach, ray->reach);
    if (const Low_Vehicle* front = others_ ? others_->firstAlong(from, ahead, queue, this, SameWay, at) : nullptr) {
      queuedAtRed_ = front->waitingAtRed();
      return true;
    }
    queuedAtRed_ = false;
    if (Physics::raycast(from, o.forward(), hit_, ray->reach)) return true;
  }
  return false;
}

void Low_Vehicle::Movement() {
  if (TargetDistance > Arrived && target) {
    SceneObject& o = object();
    o.setPosition(o.position() + o.forward() * (speed * Time::deltaTime()));
    Vec3 toTarget = target->position() - o.position();
    toTarget.y = 0;
    if (toTarget.sqrMagnitude() < 1e-6f) return;
    const Quat turned = Quat::slerp(o.rotation(), Quat::lookRotation(toTarget, Vec3::up()), TurnRate);
    o.setRotation(Quat::euler(0, turned.eulerAngles().y, 0));
    return;
  }
  chooseNextTarget();
}

// Straight on, or left or right where the point offers it, one chance in three each.
void Low_Vehicle::chooseNextTarget() {
  const Waypoint* w = target ? target->get<Waypoint>() : nullptr;
  if (!w || !w->_forward) return;
  target = w->next(Random::range(0, 2));
}

// The list changes only when a lamp or the paint changes, so the same materials stay
// shared between every car that shows them and the cars draw as one batch.
void Low_Vehicle::showLampsAndPaint() {
  if (!rend_ || Mats_.empty()) return;
  const int n = static_cast<int>(Mats_.size());
  if (IntFarol < n && FarolON && Black) Mats_[static_cast<std::size_t>(IntFarol)] = atv ? FarolON : Black;
  if (IntLant < n && LanternagemON && Black) Mats_[static_cast<std::size_t>(IntLant)] = atv ? LanternagemON : Black;
  if (IntColor < n && !Colors.empty())
    Mats_[static_cast<std::size_t>(IntColor)] = Colors[static_cast<std::size_t>(_Color) % Colors.size()];
  if (rend_->materials != Mats_) rend_->materials = Mats_;
}

void Low_Vehicle::InstanceCar() {
  if (PrefVehicle.empty()) return;
  laneHeight_ = object().position().y;
  const Vec3 at = object().position() - transCamera_->up() * 0.2f + Vec3{0, fullCarLift, 0};
  Vehicle* car = nullptr;
  // The city's full cars wait in a pool made at load; a scene without one builds the car.
  if (CarPool* pool = CarPool::of(scene())) {
    fullPath_.assign("Cars/").append(PrefVehicle);
    // A full car placed out of view beyond its retiring distance would be gone at its first
    // physics step: the low car just vanishes, and no pooled car wakes for one step.
    if (const Vehicle* model = pool->model(fullPath_); model && model->wouldRetireAt(*transCamera_, at)) {
      _Color = randomColor();  // its next paint, as after a hand-over
      ++SpawnStats::get().carsVanished;
      return;
    }
    car = pool->take(fullPath_, at, object().rotation());
    if (!car) {
      ++SpawnStats::get().carsDropped;
      return;
    }
  } else {
    Ref<SceneObject> full = Resources::instantiate("Cars/" + PrefVehicle, scene(), at, object().rotation());
    car = full ? full->get<Vehicle>() : nullptr;
  }
  if (!car) return;
  car->target = target;
  car->MyLow = &object();
  car->_Color = _Color;
  car->IA = atv;
  car->ATV = false;
  car->distance = 1e6f;
  _Color = randomColor();
  if (prepareFullCar) prepareFullCar(*car);
  car->object().setActive(true);  // a pooled copy comes on here, set up
  ++SpawnStats::get().carsHandedOver;
}

void Low_Vehicle::takeOverFrom(const Vehicle& car) {
  object().setActive(true);
  atv = car.IA;
  // Back on the lane at the height it left it: the full car rides on its springs (and may
  // not have settled yet), so its height would sink or lift the car at every hand-over.
  Vec3 at = car.object().position();
  at.y = laneHeight_;
  object().setPositionAndRotation(at, Quat::euler(0, car.object().eulerAngles().y, 0));
  _Color = car._Color;
  target = car.target;
}
