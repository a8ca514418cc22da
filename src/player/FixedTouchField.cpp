/*
 * Fills TouchDist once per physics step from the pad or the dragging finger. Drag events only
 * record which finger it is; its movement is read from Input at the step.
 */
#include "player/FixedTouchField.h"

#include "core/input/Input.h"
#include "core/time/Time.h"

void FixedTouchField::onPhysicsStep() {
  float padX = Input::getAxis("InputAnalogicRight_AxisX");
  float padY = Input::getAxis("InputAnalogicRight_AxisY");
  // Any pad deflection replaces the finger's drag. At a step of 0.02 s a full push gives 0.2
  // across and -0.8 up.
  if (padX != 0.0f || padY != 0.0f) {
    float dt = Time::deltaTime();
    TouchDist = {padX * 10.0f * dt, padY * -40.0f * dt};
    return;
  }
  TouchDist = dragMovement();
}

// The finger's movement during the last input update, while it is dragging.
Vec2 FixedTouchField::dragMovement() const {
  if (!lol) return {};
  const PointerState* finger = Input::pointer(lol->fingerId);
  if (!finger || !finger->dragging) return {};
  return finger->delta;
}

void FixedTouchField::onPress(const PointerEvent&) {}

// The drag starts here and not at the press, so a finger that only taps never turns the camera.
void FixedTouchField::onDrag(const PointerEvent& e) { lol = e; }

void FixedTouchField::onRelease(const PointerEvent&) { lol.reset(); }
