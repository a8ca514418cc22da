#pragma once
#include "core/math/Vec2.h"

class Camera;

// One finger (or the mouse) on a touch target. Screen positions are pixels with the
// origin at the bottom left, as touch positions are read on phones.
struct PointerEvent {
  int fingerId = 0;
  Vec2 position;  // screen pixels
  Vec2 delta;     // movement since the last update, pixels
  const Camera* pressCamera = nullptr;  // the camera that saw the press (null for an overlay canvas)
};
