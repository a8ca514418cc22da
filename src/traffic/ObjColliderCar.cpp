#include "traffic/ObjColliderCar.h"

#include "core/audio/AudioChannel.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "traffic/SensorTags.h"

namespace {
constexpr float Memory = 0.5f;        // s a touch is remembered
constexpr float PersonMemory = 2.5f;  // s a person in the way is, for the horn (a held car creeps
                                      // on and off them, so the reports come and go)
constexpr float OverdueHonk = 0.05f;  // s a due honk waits for the sensor's report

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
  if (personSeen_ > 0) personSeen_ -= Time::deltaTime();
  if (personInWay_ > 0) personInWay_ -= Time::deltaTime();
  // A held car creeps on and off the person in its way, so the sensor's reports of them
  // come and go, and waiting for the next one let the gap between two honks run past four
  // seconds: when a honk is overdue the horn goes by its own clock.
  if (personSeen_ > 0 && timeRage_ <= -OverdueHonk) honk();
}

void ObjColliderCar::honk() {
  soundHorn();
  timeRage_ = static_cast<float>(Random::range(2, 4));
}

// A sensor switched off with its car forgets what it saw.
void ObjColliderCar::onDeactivate() {
  timeTraffic = timeObjectImpact_ = personSeen_ = personInWay_ = 0;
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
  if (!SensorTags::isPerson(other.object().tag())) return;
  timeTraffic = personInWay_ = Memory;
  personSeen_ = PersonMemory;
  if (timeRage_ <= 0) timeRage_ = static_cast<float>(Random::range(1, 2));
}

void ObjColliderCar::onTriggerStay(CollisionShape& other) {
  noteObstacleAndCar(other);
  if (!SensorTags::isPerson(other.object().tag())) return;
  timeTraffic = personInWay_ = Memory;
  personSeen_ = PersonMemory;
  if (timeRage_ <= 0) honk();
}

void ObjColliderCar::soundHorn() {
  const int r = Random::range(1, 2);
  ++horns_;
  S->clip = r == 1 ? buzina1 : buzina2;
  S->play();
}
