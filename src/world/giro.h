#pragma once
#include "core/scene/Component.h"

// Spins its object about its own up axis.
class giro : public Component {
 public:
  float giroo = 90.0f;  // degrees per second

  void onFrame() override;
};
