#pragma once
#include "core/scene/Component.h"

// Base of the image effects a camera object carries. Enabled effects run on the
// camera's finished picture in a fixed order: colour curves, contrast enhance, bloom,
// sun shafts, blur, greyscale.
class ScreenEffect : public Component {
 public:
  // Optional effects are left out by quality presets with effects off; the ones the game
  // plays with (blur, greyscale) are not.
  virtual bool optional() const { return true; }
};
