#pragma once
#include <string>

#include "core/math/Vec2.h"

// One raw event waiting for the next input phase. The window's SDL handler, tests and
// scripted runs all feed the same queue through Input's inject calls.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, GamepadAxis, ReleaseAll };
  Kind kind = Kind::KeyDown;
  std::string key;   // key events: the key's name
  int fingerId = 0;  // pointer events
  Vec2 position;     // pointer events: screen pixels, origin bottom left
  int axis = 0;      // game-pad axis events
  float value = 0;   // game-pad axis events
};
