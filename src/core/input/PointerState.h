#pragma once
#include "core/math/Vec2.h"

// What is known of one finger (or the mouse) that is down, kept current by the input
// system each update. Screen pixels, origin at the bottom left.
struct PointerState {
  int fingerId = 0;
  Vec2 position;       // where the finger is now
  Vec2 pressPosition;  // where it came down
  Vec2 delta;          // movement during the last update; zero when it held still
  bool dragging = false;  // it has moved since it came down
};
