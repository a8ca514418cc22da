/*
 * Keyboard axes take effect at once, while the other inputs ease toward a target on each call.
 * Both write the same stored value, so letting go of a key eases back from where the key left it.
 */
#include "player/InputVehicleManager.h"

#include "core/input/Input.h"
#include "core/math/Mathf.h"
#include "player/ClickFixe.h"

bool InputVehicleManager::held(const Ref<ClickFixe>& button) { return button && button->atv; }

float InputVehicleManager::Acceleration() {
  float keys = Input::getAxis("Vertical");
  if (keys != 0.0f) {
    speedACCE = keys;
    return speedACCE;
  }
  float pedal = Input::getAxis("Acceleration");
  float target;
  // The buttons count only while the pedal axis rests at 0, and accelerate wins over reverse when
  // both are held. From rest, accelerate gives 0.03, then 0.059.
  if (pedal == 0.0f)
    target = held(go) ? 1.0f : (held(back) ? -1.0f : 0.0f);
  else
    target = pedal == 1.0f ? 1.0f : 0.0f;
  speedACCE = Mathf::lerp(speedACCE, target, 0.03f);
  return speedACCE;
}

float InputVehicleManager::Horizontal() {
  float keys = Input::getAxis("Horizontal");
  if (keys != 0.0f) {
    valueH = keys;
    return valueH;
  }
  float stick = Input::getAxis("InputAnalogicLeft_AxisX");
  // The stick comes before the buttons, and right wins over left when both are held.
  if (stick != 0.0f)
    valueH = Mathf::lerp(valueH, stick, 0.1f);
  else if (held(right))
    valueH = Mathf::lerp(valueH, 1.0f, 0.05f);
  else if (held(left))
    valueH = Mathf::lerp(valueH, -1.0f, 0.05f);
  else
    valueH = Mathf::lerp(valueH, 0.0f, 0.1f);  // the wheel comes back faster than it turns
  return valueH;
}

bool InputVehicleManager::Brake() {
  brakeValue = Input::getKey("space") || held(brake);
  return brakeValue;
}
