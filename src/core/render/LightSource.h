#pragma once
#include "core/math/Rgba.h"
#include "core/render/Texture.h"
#include "core/scene/Component.h"

enum class LightType { Directional, Point, Spot };

// A light of the scene. Directional lights shine along their object's forward axis (the
// brightest is the sun; others light like it);
// point and spot lights fade to nothing at `range`; spots along forward within
// `spotAngle`.
class LightSource : public Component {
 public:
  LightType type = LightType::Point;
  Rgba color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;      // metres
  float spotAngle = 30.0f;  // full cone, degrees
  // A light pattern multiplied over what the light lights: tiled across a directional
  // light every cookieSize metres, stretched over a spot's cone; point lights take none.
  // One pattern shows per view (the sun's first).
  TextureRef cookie;
  float cookieSize = 10.0f; // metres covered by one repeat of the cookie (directional)
  // How dark the shadows are that this light casts as the scene's key light (the
  // brightest directional one), 0 none .. 1 black; the quality preset may leave them out.
  float shadowStrength = 0.0f;

  LightSource() = default;
  explicit LightSource(LightType t, const Rgba& c = Rgba::white(), float i = 1.0f) : type(t), color(c), intensity(i) {}
};
