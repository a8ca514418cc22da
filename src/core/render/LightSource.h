#pragma once
#include "core/math/Rgba.h"
#include "core/render/Texture.h"
#include "core/scene/Component.h"

enum class LightType { Directional, Point, Spot };

// A light of the scene. Directional lights shine along their object's forward axis;
// point and spot lights fade to nothing at `range`; spots along forward within
// `spotAngle`.
class LightSource : public Component {
 public:
  LightType type = LightType::Point;
  Rgba color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;      // metres
  float spotAngle = 30.0f;  // full cone, degrees
  TextureRef cookie;        // a light pattern multiplied over what the light lights
  float cookieSize = 10.0f; // metres covered by one repeat of the cookie (directional)

  LightSource() = default;
  explicit LightSource(LightType t, const Rgba& c = Rgba::white(), float i = 1.0f) : type(t), color(c), intensity(i) {}
};
