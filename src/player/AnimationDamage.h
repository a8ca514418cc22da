#pragma once
#include "core/anim/StateHook.h"

// Leaving its state switches off the player's hit volumes, however the state ended.
class AnimationDamage : public StateHook {
 public:
  void onStateExit(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
};
