#pragma once
#include <string>
#include <vector>

#include "core/anim/AnimCondition.h"

// A way out of a state (or out of any state) to the state named `to`.
struct AnimTransition {
  std::string to;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  // Normalised time of the source state from which the transition may fire. Below 1 it
  // recurs every loop (0.8, 1.8, ...); from 1 on it holds once reached.
  float exitTime = 1.0f;
  float duration = 0.1f;  // seconds the two states blend
  float offset = 0.0f;    // normalised time the target starts at
  // Any-state transitions only: may re-enter the state already playing.
  bool canTransitionToSelf = false;

  AnimTransition& when(std::string parameter, AnimCondition::Mode mode, float threshold = 0.0f) {
    conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
  }
  AnimTransition& afterExitTime(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
  }
  AnimTransition& blend(float seconds) {
    duration = seconds;
    return *this;
  }
};
