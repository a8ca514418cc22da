#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class UiText;

// A stand-alone turning clock: turns its object a little every ten seconds and shows the
// hour, with no lighting work.
class MOTO : public Component {
 public:
  float angulo = 0.0f;  // degrees; 15 to the hour
  float horas = 0.0f;   // hour of day
  Ref<UiText> text;
  Vec3 rotation{0, 0, 0};  // Euler degrees last given to the object

  void onStart() override;
  void onFrame() override;

  float timeRotation() const { return TimeRotation_; }

 private:
  float TimeRotation_ = 0.0f;
  [[maybe_unused]] float speedRotation_ = 0.0f;  // kept for content; the clock always turns at 5 degrees a second
};
