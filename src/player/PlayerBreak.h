#pragma once
#include "core/anim/StateHook.h"

// On a state that must not be steered out of: stick and turning held for `time`.
class PlayerBreak : public StateHook {
 public:
  float time = 0.5f;  // s

  void onStateEnter(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
};
