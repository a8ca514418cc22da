#pragma once
#include <string>

#include "core/math/Rgba.h"
#include "core/scene/Component.h"

// A text label in the scene (number plates, signs), drawn with the renderer's built-in
// font on the object's XY plane, read from the -Z side, centred on the object.
class WorldText : public Component {
 public:
  std::string text;
  float size = 0.2f;          // height of a capital letter, metres
  Rgba color{1, 1, 1, 1};
  bool faceCamera = false;    // turn toward the camera instead of the object's facing

  WorldText() = default;
  explicit WorldText(std::string t) : text(std::move(t)) {}
};
