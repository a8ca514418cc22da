/*
 * Watches the sensor while the pole stands and the camera's distance once it is down. A car
 * driving forward fast enough hands the pieces over to physics; later, out of sight, the pole goes
 * to the pool or gives way to a new copy. The poses saved in onCreate are what standUp restores,
 * so they must be taken before any piece moves.
 */
#include "world/Pole.h"

#include "contracts/RoadCar.h"
#include "contracts/TrafficSensor.h"
#include "core/Resources.h"
#include "core/audio/AudioChannel.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "world/PolePool.h"
#include "world/PropsProbes.h"

namespace {
constexpr float CheckEvery = 3.0f;   // s between two distance measurements
constexpr float OutOfSight = 70.0f;  // m
constexpr float BreakSpeed = 6.0f;   // m/s forward: reversing cars never break it
}  // namespace

void Pole::onCreate() {
  PropsProbes::registerOnce();
  rest_.clear();
  // An empty entry still gets a slot, so rest_[i] keeps belonging to obj[i].
  for (const Ref<SceneObject>& piece : obj)
    rest_.push_back(piece ? Rest{piece->localPosition(), piece->localRotation()} : Rest{});
}

void Pole::onStart() { CamPosition_ = scene().mainCamera(); }

void Pole::onFrame() {
  time_ += Time::deltaTime();
  if (time_ > CheckEvery) {
    distance_ = (object().position() - CamPosition_->position()).magnitude();
    time_ = 0;
  }
  // The distance can be up to 3 s old. If no replacement is made, this is tried again each frame
  // until a measurement gives 70 m or less.
  if (distance_ > OutOfSight && atv_) {
    replace();
    return;
  }
  if (atv_ || !detection->carPassing() || !detection->lastCar()) return;
  const RoadCar* car = detection->lastCar()->get<RoadCar>();
  if (car && car->roadSpeed() > BreakSpeed) knockDown();
}

void Pole::knockDown() {
  for (const Ref<SceneObject>& piece : obj) {
    CollisionShape* box = piece->get<CollisionShape>();
    RigidBody* body = piece->get<RigidBody>();
    if (!box || !body) throw MissingReference("a pole piece needs a box collider and a body");
    // A trigger passes through things, so the box turns solid for the piece to land on the street.
    box->setTrigger(false);
    body->isKinematic = false;
    body->useGravity = true;
    body->wakeUp();
    if (som) som->play();
  }
  atv_ = true;
  ++down_;
  ++knocked_;
}

// A name that names no template leaves the pole lying where it fell.
void Pole::replace() {
  if (PolePool* pool = PolePool::of(scene()); pool && pool->replace(*this)) return;
  SceneObject& me = object();
  Ref<SceneObject> fresh = Resources::instantiate(PrefabName, scene(), me.position(), me.rotation());
  if (!fresh) return;
  fresh->setParent(me.parent());
  fresh->setLocalScale(me.localScale());
  scene().destroy(me);
}

void Pole::standUp() {
  for (std::size_t i = 0; i < obj.size() && i < rest_.size(); ++i) {
    if (!obj[i]) continue;
    SceneObject& piece = *obj[i];
    piece.setLocalPosition(rest_[i].position);
    piece.setLocalRotation(rest_[i].rotation);
    if (CollisionShape* box = piece.get<CollisionShape>()) box->setTrigger(true);
    if (RigidBody* body = piece.get<RigidBody>()) {
      body->isKinematic = true;
      body->useGravity = false;
      body->velocity = body->angularVelocity = Vec3{};
    }
  }
  if (detection) detection->forget();
  // Only a fallen pole was counted; clearing the flag afterwards keeps onDestroy from subtracting
  // it twice.
  if (atv_) --down_;
  atv_ = false;
  // Without this, an old far reading could replace the reused pole right after its next fall.
  time_ = distance_ = 0.0f;
}

void Pole::onDestroy() {
  if (atv_) --down_;
  atv_ = false;
}
