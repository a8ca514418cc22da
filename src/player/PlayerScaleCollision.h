#pragma once
#include "core/anim/StateHook.h"

// On entering its state: widens the player's capsule; the player shrinks it back by itself.
class PlayerScaleCollision : public StateHook {
 public:
  float scale = 3.5f;  // designer: capsule radius to set, in the body's own units

  void onStateEnter(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
};
