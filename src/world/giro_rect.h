#pragma once
#include "core/scene/Component.h"

class UiRect;

// Spins a UI image about its own vertical axis: the flat overlay shows the turn as the
// image narrowing to an edge and widening again.
class giro_rect : public Component {
 public:
  float vel = 180.0f;  // degrees per second

  void onStart() override;
  void onFrame() override;
  float angle() const { return angle_; }

 private:
  UiRect* rect_ = nullptr;
  float width_ = 0.0f;  // the image's own width
  float angle_ = 0.0f;
};
