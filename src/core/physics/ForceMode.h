#pragma once

// How a push given to a body is read.
enum class ForceMode {
  Force,           // N, spread over the next step, scaled by 1/mass
  Impulse,         // N·s, at once, scaled by 1/mass
  Acceleration,    // m/s², spread over the next step, whatever the mass
  VelocityChange,  // m/s, at once, whatever the mass
};
