/*
 * Settles a car's lamps once per frame from the Vehicle's driver flags and smoothed speed. The
 * driven or parked branch runs first because it sets braking_, which the separate brake light then
 * follows; the reversing lamps and beeper depend on speed alone, so they also work on a car that
 * rolls backwards with nobody in it.
 */
#include "vehicles/SystemLight.h"

#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "player/InputVehicleManager.h"
#include "vehicles/Vehicle.h"

void SystemLight::onStart() {
  if (SceneObject* cam = scene().mainCamera()) input = cam->get<InputVehicleManager>();
}

void SystemLight::onFrame() {
  if (vehicle->ATV || vehicle->IA)
    showDriven();
  else
    showParked();
  if (brakelight && brakelight->activeSelf() != braking_) brakelight->setActive(braking_);
  showReversing();
}

// The brake control is the player's, whoever drives the car.
void SystemLight::showDriven() {
  for (auto* group : {&lights, &lightForward})
    for (const Ref<SceneObject>& o : *group)
      if (o) o->setActive(true);
  braking_ = input->Brake();
  for (const Ref<SceneObject>& o : lights)
    if (o)
      if (MeshVisual* mv = o->get<MeshVisual>()) mv->setMaterial(braking_ ? redBrake : redNormal);
}

void SystemLight::showParked() {
  for (auto* group : {&lights, &lightForward})
    for (const Ref<SceneObject>& o : *group)
      if (o) o->setActive(false);
  braking_ = false;
}

void SystemLight::showReversing() {
  // The speed is signed, and the margin keeps a car that merely rocks at rest dark: -0.6 lights
  // the lamps, -0.4 does not.
  const bool reversing = vehicle->velocity < -0.5f;
  for (const Ref<SceneObject>& o : backs)
    if (o) o->setActive(reversing);
  reverseSound->setActive(reversing);
}
