#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/anim/AnimTransition.h"
#include "core/anim/ClipEvent.h"
#include "core/anim/StateHook.h"

// One state of a layer: a clip of a given length, its way out, its events and hooks.
struct AnimState {
  using HookFactory = std::function<std::unique_ptr<StateHook>()>;

  std::string name;
  float clipLength = 1.0f;  // seconds of one loop at speed 1
  bool loop = false;
  float speed = 1.0f;
  std::string speedParameter;  // float parameter that multiplies speed; empty for none
  std::vector<AnimTransition> transitions;
  std::vector<ClipEvent> events;
  std::vector<HookFactory> hooks;  // each controller makes its own instances

  AnimTransition& to(std::string target) {
    transitions.push_back({});
    transitions.back().to = std::move(target);
    return transitions.back();
  }
  AnimState& event(float time, std::string operation, int intParameter = 0) {
    events.push_back({time, std::move(operation), intParameter, 0.0f, ""});
    return *this;
  }
  // Adds a hook of class T; `configure` sets its designer values on each new instance.
  template <class T>
  AnimState& hook(std::function<void(T&)> configure = {}) {
    hooks.push_back([configure] {
      auto h = std::make_unique<T>();
      if (configure) configure(*h);
      return std::unique_ptr<StateHook>(std::move(h));
    });
    return *this;
  }
};
