/*
 * Turns the pivot by the drag input, then rewrites its angles to limit pitch and drop any roll.
 */
#include "player/SpinCam.h"

#include "core/math/Mathf.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "core/ui/UiSlider.h"
#include "player/InputManager.h"

void SpinCam::onFrame() {
  const float dt = Time::deltaTime();
  const float gain = sensibility->value * rot * 10.0f;
  SceneObject& pivot = *pivoCamera;
  pivot.rotate({0.0f, dt * input->Analogic_H() * gain, 0.0f});
  pivot.rotate({-dt * input->Analogic_V() * gain, 0.0f, 0.0f});
  const Vec3 e = pivot.localEulerAngles();
  pivot.setLocalEulerAngles({clampPitch(Mathf::wrap360(e.x)), e.y, 0.0f});
}

// Upward pitch wraps below 360: 30 degrees up reads 330 and becomes 340, while 50 down becomes 40.
float SpinCam::clampPitch(float pitch) {
  if (pitch > 180.0f && pitch < 340.0f) return 340.0f;
  if (pitch > 40.0f && pitch < 180.0f) return 40.0f;
  return pitch;
}
