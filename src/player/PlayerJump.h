#pragma once
#include "core/anim/StateHook.h"

// On a jump state: lifts the player once per visit of the state, `limt` seconds in, so
// the body leaves the ground when the take-off of the animation pushes off.
class PlayerJump : public StateHook {
 public:
  float impulse = 4.1f;  // designer: upward speed given, m/s

 private:
  bool atv = false;   // the impulse was given in this visit
  float time = 0.0f;  // s in the state

 public:
  float limt = 0.1f;  // designer: s into the state at which the impulse comes

  void onStateUpdate(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
  void onStateExit(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;

  bool given() const { return atv; }
};
