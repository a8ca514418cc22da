#pragma once
#include "core/math/Rgba.h"
#include "core/render/MaterialRef.h"

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The render environment of the running scene: fog, ambient light, reflections and the
// sky. Scenes set it as they build; the day-night clock drives it.
class RenderSettings {
 public:
  static inline bool fog = false;
  static inline Rgba fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogDensity = 0.01f;  // per metre (exponential modes)
  static inline float fogStartDistance = 0.0f;   // metres (linear)
  static inline float fogEndDistance = 300.0f;   // metres (linear)
  static inline Rgba ambientLight{0.5f, 0.5f, 0.5f, 1};
  static inline float ambientIntensity = 1.0f;
  static inline float reflectionIntensity = 1.0f;
  // The sky dome's material (shader Sky; "_Exposure" brightens it). Empty: the camera's
  // background colour.
  static inline MaterialRef skybox;

  static void reset() {
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientLight = {0.5f, 0.5f, 0.5f, 1};
    ambientIntensity = 1.0f;
    reflectionIntensity = 1.0f;
    skybox = MaterialRef();
  }
};
