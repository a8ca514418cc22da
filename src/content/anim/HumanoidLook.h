#pragma once
#include "core/math/Rgba.h"

// How a built humanoid looks: its size, its build and the colours of its parts.
struct HumanoidLook {
  float height = 1.8f;  // metres, feet to crown
  float build = 1.0f;   // width of the body and limbs against an average one (0.85 slim .. 1.2 broad)
  Rgba skin{0.85f, 0.66f, 0.52f, 1.0f};
  Rgba shirt{0.25f, 0.4f, 0.7f, 1.0f};
  Rgba trousers{0.2f, 0.2f, 0.25f, 1.0f};
  Rgba shoes{0.12f, 0.1f, 0.09f, 1.0f};
  Rgba hair{0.22f, 0.15f, 0.1f, 1.0f};
  int hairStyle = 0;    // 0 short, 1 long, 2 bun, 3 buzz cut; -1 bald
  bool sleeves = true;  // false: bare arms (the shirt ends at the shoulders)
  bool visuals = true;  // false: bones only (headless pools, tests)
};
