#pragma once
#include "core/anim/StateHook.h"
#include "core/math/Vec3.h"

// On the climb-up state: when it ends, the player is set down on top of the ledge it
// climbed and stops hanging.
class PutPosition : public StateHook {
 public:
  Vec3 rect{0.0f, 0.7f, 0.9f};  // designer: m along the player's right, up and forward axes

  void onStateExit(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
};
