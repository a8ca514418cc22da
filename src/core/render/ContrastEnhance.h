#pragma once
#include "core/render/ScreenEffect.h"

// Unsharp mask: lifts local contrast against a blurred copy.
class ContrastEnhance : public ScreenEffect {
 public:
  float intensity = 0.5f;
  float threshold = 0.0f;   // differences below this are left alone
  float blurSpread = 1.0f;  // pixels of the picture
};
