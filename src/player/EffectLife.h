#pragma once
#include "core/scene/Component.h"

// How long an effect object stays out: counted from each activation, then it goes back
// to its EffectPool (or is destroyed, when it was built on the spot).
class EffectLife : public Component {
 public:
  float seconds = 1.0f;

  void onActivate() override { age_ = 0.0f; }
  void onFrame() override;
  float age() const { return age_; }

 private:
  float age_ = 0.0f;
};
