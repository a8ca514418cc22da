#pragma once
#include "core/render/ScreenEffect.h"

// Turns the picture to grey tones: luminance, shifted along the grey ramp by `rampOffset`.
class Greyscale : public ScreenEffect {
 public:
  float rampOffset = 0.0f;  // -1..1, added to the luminance
  bool optional() const override { return false; }
};
