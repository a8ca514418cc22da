#include "traffic/ObjColliderCar.h"

#include "core/audio/AudioChannel.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "traffic/SensorTags.h"

namespace {
constexpr float Memory = 0.5f;  // s a touch is remembered

void countDown(float& timer, bool& flag) {
  if (timer > 0)
    timer -= Time::deltaTime();
  else
    timer = 0;
  flag = timer > 0;
}
}  // namespace

void ObjColliderCar::onFrame() {
  countDown(timeTraffic, transito);
  countDown(timeObjectImpact_, atv);
  if (timeRage_ > 0) timeRage_ -= Time::deltaTime();
}

// A sensor switched off with its car forgets what it saw.
void ObjColliderCar::onDeactivate() {
  timeTraffic = timeObjectImpact_ = 0;
  atv = transito = false;
}

void ObjColliderCar::noteObstacleAndCar(CollisionShape& other) {
  if (!SensorTags::countsAsObstacle(other)) return;
  timeObjectImpact_ = Memory;
  if (SensorTags::carOf(other)) timeTraffic = Memory;
}

// Somebody stepping in front of the car: it stops at once and honks a second or two later.
void ObjColliderCar::onTriggerEnter(CollisionShape& other) {
  noteObstacleAndCar(other);
  if (!SensorTags::isPerson(other.object().tag)) return;
  timeTraffic = Memory;
  if (timeRage_ <= 0) timeRage_ = static_cast<float>(Random::range(1, 2));
}

void ObjColliderCar::onTriggerStay(CollisionShape& other) {
  noteObstacleAndCar(other);
  if (!SensorTags::isPerson(other.object().tag)) return;
  timeTraffic = Memory;
  if (timeRage_ > 0) return;
  soundHorn();
  timeRage_ = static_cast<float>(Random::range(2, 4));
}

void ObjColliderCar::soundHorn() {
  const int r = Random::range(1, 2);
  ++horns_;
  S->clip = r == 1 ? buzina1 : buzina2;
  S->play();
}
