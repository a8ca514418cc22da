#pragma once
#include "core/render/ScreenEffect.h"

// Blurs the picture (behind open menus).
class Blur : public ScreenEffect {
 public:
  float blurSize = 1.0f;  // spread of the taps, pixels of the picture
  int iterations = 2;     // passes, 1..8
  bool optional() const override { return false; }
};
