#pragma once
#include "core/math/Rgba.h"
#include "core/render/ScreenEffect.h"

// Light shafts radiating from the sun's place on the picture. The sun is the brightest
// enabled directional light, seen opposite its shining direction.
class SunShafts : public ScreenEffect {
 public:
  Rgba color{1.0f, 0.92f, 0.75f, 1};
  float intensity = 0.6f;
  float threshold = 0.75f;  // luminance that casts shafts
  float length = 0.6f;      // fraction of the way to the sun sampled, 0..1
};
