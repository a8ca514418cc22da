#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/anim/AnimState.h"
#include "core/anim/AnimTransition.h"

// One state machine of a controller. Layers run side by side on the same parameters.
struct AnimLayer {
  std::string name;
  float weight = 1.0f;
  std::string defaultState;  // empty: the first state
  std::vector<AnimState> states;
  std::vector<AnimTransition> anyStateTransitions;  // tested before the playing state's own

  AnimState& state(std::string stateName, float clipLength = 1.0f, bool loop = false) {
    states.push_back({});
    AnimState& s = states.back();
    s.name = std::move(stateName);
    s.clipLength = clipLength;
    s.loop = loop;
    return s;
  }
  AnimTransition& fromAnyState(std::string target) {
    anyStateTransitions.push_back({});
    anyStateTransitions.back().to = std::move(target);
    return anyStateTransitions.back();
  }
  // -1 when there is no such state.
  int indexOf(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
      if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
  }
  int defaultIndex() const {
    if (states.empty()) return -1;
    int i = defaultState.empty() ? 0 : indexOf(defaultState);
    return i < 0 ? 0 : i;
  }
};
