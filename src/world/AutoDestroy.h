#pragma once
#include "core/scene/Component.h"

// Removes its object once it has been enabled for `limt` seconds (fallen car panels,
// dropped objects). Content usually adds it disabled and something enables it later.
class AutoDestroy : public Component {
 public:
  float limt = 10.0f;  // s

  void onFrame() override;
  float age() const { return time_; }

 private:
  float time_ = 0.0f;
};
