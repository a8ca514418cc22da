#pragma once
#include <string>
#include <vector>

#include "core/math/Mathf.h"

// Graphics presets chosen by index (the "Graphic" setting). Low presets draw fewer
// pixels, less far, and leave out the optional screen effects.
class QualitySettings {
 public:
  struct Level {
    std::string name;
    float resolutionScale = 1.0f;  // of the window's pixels, 0.25..1
    float drawDistance = 500.0f;   // metres; farther visuals are not drawn
    bool effects = true;           // colour curves, bloom, sun shafts, contrast
    bool particles = true;
    int pixelLights = 8;           // point and spot lights, nearest to the camera first
    int antialiasing = 4;          // samples a pixel of the 3D view; 0 for none
    int shadowResolution = 1024;   // texels a side of the sun's shadow map; 0: no shadows
    float shadowDistance = 40.0f;  // metres round the camera that the shadow map covers
  };

  static inline std::vector<Level> levels = {
      {"Low", 0.5f, 150.0f, false, false, 4, 0, 0, 0.0f},
      {"Medium", 0.75f, 250.0f, true, true, 8, 4, 1024, 40.0f},
      {"High", 1.0f, 400.0f, true, true, 12, 4, 2048, 60.0f},
      {"Ultra", 1.0f, 800.0f, true, true, 16, 4, 2048, 90.0f},
  };

  // Picks a preset; indices outside the list take the nearest end. The renderer reads
  // the preset every frame, so every change, render sizes included, shows on the next
  // frame whichever way `applyExpensiveChanges` asks.
  static void setQualityLevel(int index, bool applyExpensiveChanges = true) {
    index_ = Mathf::clamp(index, 0, static_cast<int>(levels.size()) - 1);
  }
  static int qualityLevel() { return index_; }
  static const Level& current() { return levels.at(static_cast<std::size_t>(index_)); }

 private:
  static inline int index_ = 1;
};
