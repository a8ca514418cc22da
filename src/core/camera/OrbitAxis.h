#pragma once

// An input axis of an orbit camera. The game writes `input`; each frame the rig moves
// `value` by input × speed × frame time.
struct OrbitAxis {
  float value = 0.0f;
  float input = 0.0f;
  float speed = 300.0f;  // value units per second at input 1 (degrees for x, orbit span for y)
  bool invert = false;
};
