#pragma once

// One orbit of an orbit camera: a circle around the follow target.
struct OrbitSpec {
  float height = 0.0f;  // metres above the follow target
  float radius = 1.0f;  // metres from the target's vertical axis
};
