#pragma once
#include "core/anim/StateHook.h"

// On the player's attack states: holds the stick for `delay`, lunges forward with a push
// that dies away, and lets taps count again when the attack is left.
class GetCombo : public StateHook {
 public:
  float delay = 0.3f;  // s of stick input ignored
  float force = 3.0f;  // m/s of forward lunge at the start

  void onStateEnter(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
  void onStateUpdate(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
  void onStateExit(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;

  float zeroForce() const { return zeroForce_; }

 private:
  float zeroForce_ = 0.0f;
};
