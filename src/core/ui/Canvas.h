#pragma once
#include "core/math/Vec2.h"
#include "core/ui/UiComponent.h"

// The root of a screen overlay. Layouts are made at the reference resolution and scaled
// to the screen, matching its width, its height or a blend of both.
class Canvas : public UiComponent {
 public:
  Vec2 referenceResolution{1920, 1080};  // canvas units
  float matchWidthOrHeight = 0.5f;       // 0 follows the width, 1 the height
  int sortOrder = 0;                     // higher canvases draw on top and take touches first

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas's extent in canvas units.
  Vec2 size() const;
};
