#pragma once
#include <vector>

#include "core/math/Rgba.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class TIME;

// Darkens the cloud materials with the sky, so clouds that glow white by day turn to
// faint shapes at night. Only red, green and blue: the clock owns the alpha.
class CloudShade : public Component {
 public:
  Ref<TIME> clock;
  std::vector<Rgba> colours;  // the day colour of each of the clock's cloud materials
  float nightShade = 0.1f;    // share of the day colour left at night

  void onLateFrame() override;
};
