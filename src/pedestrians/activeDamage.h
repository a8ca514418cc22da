#pragma once
#include "core/anim/StateHook.h"

// On a pedestrian's attack state: strikes once per visit, `time_max` seconds in, by
// switching on the pedestrian's hit volume for the limb.
class activeDamage : public StateHook {
 public:
  enum class type { rightHand = 0, leftHand = 1, rightFoot = 2, leftFoot = 3 };

  type Type = type::rightHand;
  float time_max = 0.3f;  // s into the state before the blow

  void onStateEnter(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
  void onStateUpdate(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;
  void onStateExit(SceneObject& animated, AnimController& controller, const AnimStateInfo& state) override;

 private:
  float time_ = 0.0f;
  bool atv_ = true;
};
