#include "traffic/ObjCollider.h"

#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "traffic/SensorTags.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float Memory = 0.5f;  // s a touch is remembered
}

void ObjCollider::onFrame() {
  if (timeTraffic > 0)
    timeTraffic -= Time::deltaTime();
  else
    timeTraffic = 0;
  transito = timeTraffic > 0;
  if (timeObjectImpact_ > 0)
    timeObjectImpact_ -= Time::deltaTime();
  else
    timeObjectImpact_ = 0;
  atv = timeObjectImpact_ > 0;
}

// Only the player counts as a person here: pedestrians do not knock poles over.
void ObjCollider::onTriggerEnter(CollisionShape& other) {
  if (!SensorTags::countsAsObstacle(other)) return;
  timeObjectImpact_ = Memory;
  if (Vehicle* car = SensorTags::carOf(other)) {
    obj = &car->object();
    timeTraffic = Memory;
  }
  if (other.object().tag() == "Body") timeTraffic = Memory;
}

void ObjCollider::forget() {
  atv = transito = false;
  obj.reset();
  timeTraffic = timeObjectImpact_ = 0.0f;
}
