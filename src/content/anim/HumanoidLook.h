#pragma once
#include "core/math/Rgba.h"

// How a built humanoid looks: its size and the colours of its parts.
struct HumanoidLook {
  float height = 1.8f;  // metres, feet to crown
  Rgba skin{0.85f, 0.66f, 0.52f, 1.0f};
  Rgba shirt{0.25f, 0.4f, 0.7f, 1.0f};
  Rgba trousers{0.2f, 0.2f, 0.25f, 1.0f};
  bool visuals = true;  // false: bones only (headless pools, tests)
};
