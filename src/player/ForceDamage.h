#pragma once
#include "core/anim/StateHook.h"

// A lunge like the combo's, moving the registered player along its own axes.
class ForceDamage : public StateHook {
 public:
  float force = 3.0f;  // m/s at the start

  void onStateEnter(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
  void onStateUpdate(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;

 private:
  float zeroForce_ = 0.0f;
};
