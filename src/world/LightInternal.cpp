#include "world/LightInternal.h"

#include <algorithm>

#include "core/time/Time.h"
#include "world/TIME.h"

// The look changes only when this component sees the flag change; because ATV_ starts
// set, the first day frame starts the day look and a night already under way is left
// as it is until the next day.
void LightInternal::onFrame() {
  if (!TIME::Day) {
    if (ATV_) return;
    startTask(HouseLight(ColorNight, FadeSeconds));
    startTask(HouseGlass(FadeSeconds, GlassNight));
    ATV_ = true;
  } else {
    if (!ATV_) return;
    startTask(HouseLight(ColorDay, FadeSeconds));
    startTask(HouseGlass(FadeSeconds, GlassDay));
    ATV_ = false;
  }
}

// The working colour starts black, so a switch first dims the rooms and then brings them
// up to the new colour, exactly reached at the end.
TimedTask LightInternal::HouseLight(Rgba end, float time_) {
  Rgba a{0, 0, 0, 0};
  float t = 0.0f;
  while (t < time_) {
    t = std::min(t + Time::deltaTime(), time_);
    a = a + (end - a) * Mathf::clamp01(t / time_);
    for (const MaterialRef& m : mat) m->setColor("_EmissionColor", a);
    co_await nextFrame();
  }
}

TimedTask LightInternal::HouseGlass(float time_, float shine_) {
  float t = 0.0f;
  while (t < time_) {
    t = std::min(t + Time::deltaTime(), time_);
    float& alpha = Glass->color.a;
    alpha = alpha + (shine_ - alpha) * Mathf::clamp01(t / time_);
    co_await nextFrame();
  }
}
