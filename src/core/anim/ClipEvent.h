#pragma once
#include <string>

// A moment in a clip that calls a named operation on the animated object once per loop.
// The operation reads the arguments through AnimController::firingEvent().
struct ClipEvent {
  float time = 0.0f;  // normalised time within one loop, 0..1
  std::string operation;
  int intParameter = 0;
  float floatParameter = 0.0f;
  std::string stringParameter;
};
