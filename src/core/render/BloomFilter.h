#pragma once
#include "core/render/ScreenEffect.h"

// Bloom: bright parts of the picture glow over their surroundings.
class BloomFilter : public ScreenEffect {
 public:
  float threshold = 0.7f;  // luminance above which a pixel glows, 0..1
  float intensity = 0.8f;  // strength of the glow
  float blurSize = 2.0f;   // spread of the glow, pixels of the picture
};
