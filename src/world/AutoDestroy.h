#pragma once
#include "core/scene/Component.h"

// Removes its object once it has been enabled for `limt` seconds (fallen car panels,
// dropped objects). Content usually adds it disabled and something enables it later.
class AutoDestroy : public Component {
 public:
  float limt = 10.0f;  // s
  // A pooled car's panel is put out of sight instead, so its car can take it back.
  bool hideOnly = false;

  void onFrame() override;
  float age() const { return time_; }
  // Switched off with its clock back at zero, as content adds it.
  void rearm();

 private:
  float time_ = 0.0f;
};
