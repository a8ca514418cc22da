#pragma once
#include "core/anim/AnimStateInfo.h"

class SceneObject;
class AnimController;

// A small script on an animation state. Each controller holds its own hooks, so their
// working fields belong to one animated object. Across a transition the next state
// enters when the blend begins, both update while they blend, and the old state exits
// when the blend ends.
class StateHook {
 public:
  virtual ~StateHook() = default;
  virtual void onStateEnter(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) {}
  virtual void onStateUpdate(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) {}
  virtual void onStateExit(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) {}
};
