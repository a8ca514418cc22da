/*
 * Blends the sky's two colours towards their overcast pair by the second cloud material's alpha,
 * adds the flash's light on top, and fades the stars by the same share.
 */
#include "content/world/RainSky.h"

#include "content/world/SkyFlash.h"
#include "core/math/Mathf.h"
#include "core/render/MeshVisual.h"
#include "world/TIME.h"

namespace {
Rgba mix(const Rgba& a, const Rgba& b, float t, float light) {
  return {Mathf::lerp(a.r, b.r, t) + light, Mathf::lerp(a.g, b.g, t) + light, Mathf::lerp(a.b, b.b, t) + light, 1};
}
}  // namespace

float RainSky::overcast() const {
  // That alpha counts only while the cloud layer wears the second material; otherwise the sky is
  // fair.
  if (clock->Clouds.size() < 2 || clock->Cloud->material() != clock->Clouds[1]) return 0.0f;
  return Mathf::clamp01(clock->Clouds[1]->color.a);
}

void RainSky::onLateFrame() {
  const float t = overcast();
  const float light = flash && flash->isActiveAndEnabled() ? flash->strength() * flashLight : 0.0f;
  sky->setColor("_SkyTint", mix(tint, overcastTint, t, light));
  sky->setColor("_HorizonColor", mix(horizon, overcastHorizon, t, light));
  Rgba& star = stars->material()->color;
  // Worked out from starColour, not the current colour, so the fade can be undone.
  star = Rgba{starColour.r * (1 - t), starColour.g * (1 - t), starColour.b * (1 - t), star.a};
}
