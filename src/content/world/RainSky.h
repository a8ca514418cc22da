#pragma once
#include "core/math/Rgba.h"
#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class MeshVisual;
class SkyFlash;
class TIME;

// Greys and darkens the sky as the rain clouds come in, back to blue as they go, hides
// the stars behind them, and lights the sky a moment with each lightning flash.
class RainSky : public Component {
 public:
  Ref<TIME> clock;
  MaterialRef sky;
  Ref<SkyFlash> flash;
  Ref<MeshVisual> stars;
  Rgba starColour;                             // the clear night's; the clock owns the alpha
  Rgba tint, horizon;                          // the fair sky's colours
  Rgba overcastTint{0.12f, 0.13f, 0.15f, 1};   // under full rain clouds
  Rgba overcastHorizon{0.2f, 0.21f, 0.23f, 1};
  float flashLight = 0.35f;                    // added to the sky's colours at a full flash

  // How far the rain clouds are in, 0..1.
  float overcast() const;

  void onLateFrame() override;
};
