/*
 * Fixes the order of an NPC's frame and leaves the steps themselves to the derived types. Getting
 * in and out of a car changes the `driving` flag, which in turn decides which body step the frame
 * runs and whether a car can hit it.
 */
#include "pedestrians/Pedestrian.h"

#include "core/scene/SceneObject.h"
#include "pedestrians/NpcSteps.h"

// Seated, a townsperson is out of a car's reach but not of a blow.
HitResult Pedestrian::takeHit(SceneObject& attacker, float value, DamageKind kind) {
  if (kind == DamageKind::CarHit && driving) return HitResult::Missed;
  Damage(attacker, value, static_cast<int>(kind));
  return HitResult::LandedBleeding;
}

bool Pedestrian::foeDefeated() const {
  // With no enemy, or one that cannot be damaged, nothing counts as defeated.
  if (!MyEnemy) return false;
  const Damageable* foe = MyEnemy->get<Damageable>();
  return foe && foe->defeated();
}

bool Pedestrian::defeated() const { return life <= 0.0f || !object().activeInHierarchy(); }

void Pedestrian::onFrame() {
  beginFrame();
  // The step before may have put the body away, and a pooled body must not go on moving or
  // animating.
  if (gone()) return;
  // An alert suspends only the body step; the animation and alertStep() still run.
  if (!atv_Alert) {
    if (!driving && life > 0.0f)
      aliveStep();
    else if (!driving)
      fallStep();
    else
      rideSeat();
  }
  SetAnimation();
  endFrame();
  if (gone()) return;
  alertStep();
}

bool Pedestrian::gone() const { return object().destroyed() || !object().activeInHierarchy(); }

void Pedestrian::Attack(activeDamage::type Type) {
  if (SceneObject* volume = hitVolume(Type)) volume->setActive(true);
}

void Pedestrian::AtkSound(sound value) {
  NpcSteps::cry(S_.get(), value == sound::soundDead ? soundDead : soundAttack);
}

void Pedestrian::EnteringCar(SceneObject* _chair, SceneObject* _door, SceneObject* _vehicle) {
  chair = _chair;
  door = _door;
  vehicle = _vehicle;
  drivingAnimation = true;
  driving = true;
  seated();
}

void Pedestrian::ExitingCar() {
  NpcSteps::handOverCar(vehicle.get());
  drivingAnimation = false;
  // `driving` stays true until out_vehicle() runs, so the body keeps its seat while the exit
  // animation plays.
  invoke("out_vehicle", 1.65f);
  pulledOut();
}

void Pedestrian::out_vehicle() {
  if (door) object().setPositionAndRotation(door->position(), door->rotation());
  driving = false;
}

bool Pedestrian::callOperation(std::string_view name) {
  if (name == "out_vehicle")
    out_vehicle();
  else if (name == "ExitingCar")
    ExitingCar();
  else
    return false;
  return true;
}
