#include "pedestrians/IA_lowDriver.h"

#include "core/physics/CollisionShape.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "pedestrians/IA.h"
#include "traffic/Pool.h"
#include "traffic/SpawnStats.h"
#include "traffic/SystemPooling.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float CloseNow = 8.0f;   // m: swapped at once
constexpr float CloseWait = 10.0f; // m: swapped after a short look
constexpr float LookTime = 1.5f;   // s
}  // namespace

void IA_lowDriver::onCreate() {
  findPool();
  if (body)
    for (MeshVisual* v : body->getAllInChildren<MeshVisual>(true)) bodyParts_.push_back(v);
}

// Figures made while the pools are still being put together find theirs when they start.
void IA_lowDriver::findPool() {
  if (PoolNpc_) return;
  if (SystemPooling* pooling = SystemPooling::ofMainCamera(scene())) PoolNpc_ = pooling->PoolNpc;
}

void IA_lowDriver::onStart() {
  findPool();
  CamTrasform_ = scene().mainCamera();
}

void IA_lowDriver::EnteringCar(SceneObject* _chair, SceneObject* _door, SceneObject* _vehicle) {
  chair = _chair;
  door = _door;
  vehicle = _vehicle;
  driving_ = true;
  showBody(true);
}

void IA_lowDriver::showBody(bool on) {
  for (const Ref<MeshVisual>& v : bodyParts_)
    if (v) v->setEnabled(on);
}

void IA_lowDriver::onDeactivate() {
  showBody(false);
  driving_ = false;
  object().setPosition({});
}

void IA_lowDriver::onFrame() {
  if (driving_ && chair) object().setPositionAndRotation(chair->position(), chair->rotation());
  if (!CamTrasform_) return;
  distance_ = (object().position() - CamTrasform_->position()).magnitude();
  // Counts unbroken time within 10 m: one second at 9 m followed by a frame at 11 m starts again
  // from zero.
  if (distance_ < CloseWait)
    time_ += Time::deltaTime();
  else
    time_ = 0;
  if (time_ > LookTime) {
    time_ = 0;
    InstanceMotorist();
  } else if (distance_ < CloseNow) {
    InstanceMotorist();
  }
}

void IA_lowDriver::InstanceMotorist() {
  object().setActive(false);
  object().setPosition({});
  if (!PoolNpc_ || !vehicle || !chair) return;
  // A copy from the pedestrian pool (it resets itself when it goes back), or one of those it
  // keeps back for drivers while the crowd holds the rest; only with every copy out is a
  // fresh one built, which removes itself when it leaves.
  Ref<SceneObject> d = PoolNpc_->GetInstance();
  if (!d) d = PoolNpc_->GetSpare();
  const bool fresh = !d;
  if (fresh) d = PoolNpc_->GetNpcDestroy();
  IA* ia = d ? d->get<IA>() : nullptr;
  if (!ia) return;
  d->setPositionAndRotation(chair->position(), chair->rotation());
  if (Vehicle* car = vehicle->get<Vehicle>()) car->DriverMan = d;
  ia->holdForSeat();
  ia->EnteringCar(chair.get(), door.get(), vehicle.get());
  if (fresh) {
    ia->atvDestroy = true;
    d->name += " auto Destroy";
  }
  ++SpawnStats::get().driversSwapped;
}
