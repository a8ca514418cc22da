#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class ClickFixe;

// The in-car pedals and steering, from the press-and-hold buttons or the keyboard and
// game-pad fallbacks. Each call of Acceleration() or Horizontal() smooths one step.
class InputVehicleManager : public Component {
 public:
  Ref<ClickFixe> left, right, go, brake, back;  // steer left, steer right, accelerate, brake, reverse

 private:
  float speedACCE = 0.0f;   // smoothed pedal, -1..1
  float valueH = 0.0f;      // smoothed steering, -1..1
  bool brakeValue = false;  // the last brake answer

 public:
  float Acceleration();
  float Horizontal();
  bool Brake();

  float pedalValue() const { return speedACCE; }
  float steeringValue() const { return valueH; }
  bool lastBrake() const { return brakeValue; }

 private:
  static bool held(const Ref<ClickFixe>& button);
};
