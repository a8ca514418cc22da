/*
 * Scales the cloud materials' red, green and blue each late frame from the stored day colours, so
 * the dimming never compounds.
 */
#include "content/world/CloudShade.h"

#include "core/math/Mathf.h"
#include "world/TIME.h"

void CloudShade::onLateFrame() {
  constexpr float DayExposure = 1.8f;  // where the clock takes the sky by day
  // An exposure of 0.9 is half way, giving 0.55 with the default nightShade.
  const float light = Mathf::lerp(nightShade, 1.0f, Mathf::clamp01(clock->exposure() / DayExposure));
  for (std::size_t i = 0; i < colours.size() && i < clock->Clouds.size(); ++i) {
    Rgba& c = clock->Clouds[i]->color;
    c = Rgba{colours[i].r * light, colours[i].g * light, colours[i].b * light, c.a};
  }
}
