/*
 * Passes one CurveBrake call to a car on entry, except to the car owning this volume.
 */
#include "traffic/BrakeArea.h"

#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "traffic/SensorTags.h"
#include "vehicles/Vehicle.h"

void BrakeArea::onTriggerEnter(CollisionShape& other) {
  Vehicle* car = SensorTags::carOf(other);
  if (!car || car->mybrake.get() == &object()) return;
  car->CurveBrake();
}
