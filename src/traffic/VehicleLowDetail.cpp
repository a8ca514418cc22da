// The full car's side of the traffic's levels of detail: its driver figure from the pool,
// and, once it is out of view or far ahead, retiring or becoming its low-detail car again.
#include "contracts/DriverFigure.h"
#include "core/anim/AnimController.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "traffic/CameraView.h"
#include "traffic/CarPool.h"
#include "traffic/Low_Vehicle.h"
#include "traffic/Pool.h"
#include "traffic/SpawnStats.h"
#include "traffic/SystemPooling.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

namespace {
struct Distances {
  float retire;    // m: out of view and farther than this, the car is destroyed
  float turnBack;  // m: in view and farther than this, it becomes its low-detail car
};
constexpr Distances CarDistances{15.0f, 35.0f};
constexpr Distances BusDistances{25.0f, 50.0f};
constexpr float OutOfView = 50.0f, InView = 35.0f;  // degrees either side of the camera's heading

const Distances& limitsOf(bool bus) { return bus ? BusDistances : CarDistances; }
}  // namespace

std::vector<Vehicle*>& Vehicle::active() {
  static std::vector<Vehicle*> cars = [] {
    std::vector<Vehicle*> v;
    v.reserve(64);
    return v;
  }();
  return cars;
}

int Vehicle::trafficCount() {
  int n = 0;
  for (const Vehicle* car : active()) n += car->isTraffic() ? 1 : 0;
  return n;
}

void Vehicle::takeDriverPool() {
  if (SystemPooling* pooling = SystemPooling::ofMainCamera(scene())) PoolNpcLowDriver_ = pooling->PoolNpcLowDriver;
}

void Vehicle::InstanceLowMotorist() {
  if (DriverMan || !PoolNpcLowDriver_) return;
  const SystemDoor* doors = object().get<SystemDoor>();
  if (!doors || !doors->chair) return;
  Ref<SceneObject> figure = PoolNpcLowDriver_->GetInstance();
  if (!figure) return;
  DriverFigure* driver = figure->get<DriverFigure>();
  if (!driver) {
    figure->setActive(false);
    return;
  }
  DriverMan = figure;
  if (AnimController* pose = figure->get<AnimController>()) pose->play("driving");
  driver->EnteringCar(doors->chair.get(), doors->door.get(), &object());
  figure->setPositionAndRotation(doors->chair->position(), doors->chair->rotation());
}

// Only the traffic comes and goes, and only where it is spawned (a city with pools): a
// car parked with the city, or in a scene without pools, stays where it is.
void Vehicle::SystemDistance() {
  if (!CamPosition_ || !PoolNpcLowDriver_ || !isTraffic()) return;
  const Vec3 at = object().position();
  if (retiresOutOfView(*CamPosition_, at)) {
    retire();
    ++SpawnStats::get().carsRetired;
  } else if (inViewCone(*CamPosition_, at, InView) && (at - CamPosition_->position()).magnitude() > limitsOf(Bus).turnBack) {
    Instance_LowVehicle();
    retire();
    if (MyLow) ++SpawnStats::get().carsTurnedBack; else ++SpawnStats::get().carsRetired;
  }
}

bool Vehicle::retiresOutOfView(const SceneObject& camera, const Vec3& at) const {
  return !inViewCone(camera, at, OutOfView) && (at - camera.position()).magnitude() > limitsOf(Bus).retire;
}

bool Vehicle::wouldRetireAt(const SceneObject& camera, const Vec3& at) const {
  return !NoDown && SystemPooling::ofMainCamera(scene()) && retiresOutOfView(camera, at);
}

void Vehicle::Instance_LowVehicle() {
  if (!MyLow) return;
  if (Low_Vehicle* low = MyLow->get<Low_Vehicle>()) low->takeOverFrom(*this);
}

void Vehicle::retire() {
  if (DriverMan) DriverMan->setActive(false);
  // A pooled copy goes back to be handed out again; a car built on the spot is destroyed.
  CarPool* pool = CarPool::of(scene());
  if (!pool || !pool->giveBack(*this)) scene().destroy(object());
}
