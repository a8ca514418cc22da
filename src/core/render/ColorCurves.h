#pragma once
#include "core/math/Rgba.h"
#include "core/render/ScreenEffect.h"

// Colour correction: per-channel curves as gain, gamma and lift, then saturation.
class ColorCurves : public ScreenEffect {
 public:
  Rgba lift{0, 0, 0, 0};      // added to dark tones
  Rgba gamma{1, 1, 1, 1};     // exponent per channel (1: unchanged)
  Rgba gain{1, 1, 1, 1};      // multiplier per channel
  float saturation = 1.0f;    // 0 grey, 1 unchanged, above 1 richer
};
