#include "vehicles/NewSystemLight.h"

namespace {
constexpr float BlinkHalfPeriod = 0.35f;  // s a blinking lamp stays on, then off
}

TimedTask NewSystemLight::Arrow(float time, type type_) {
  ++started_;
  blinking_ = type_;
  bool on = true;
  for (float left = time; left > 0; left -= BlinkHalfPeriod) {
    showArrow(type_, on);
    on = !on;
    co_await seconds(BlinkHalfPeriod);
  }
  showArrow(type_, false);
  blinking_ = -1;
}

void NewSystemLight::showArrow(type, bool) {}
