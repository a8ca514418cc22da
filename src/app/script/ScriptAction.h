#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/script/ScriptCondition.h"
#include "core/math/Vec2.h"

// One timed step of a script, checked and ready to run.
struct ScriptAction {
  enum class Kind {
    Hold,        // key or button down
    Release,     // key or button up
    PressKey,    // key or button down now, up on the next frame
    Axis,        // a named axis to a value
    FingerDown,  // a finger comes down at a point or a widget
    FingerMove,  // a finger moves to a point or a widget (over some seconds)
    FingerUp,    // a finger lets go
    Tap,         // a finger down on a widget or point now, up on the next frame
    Wait,        // hold the script until a condition holds, or fail at the time-out
    Debug,       // a registered debug command
    Window,      // the window is this size from now on
    Quit,        // end the run
  };

  Kind kind = Kind::Hold;
  std::string name;  // the "do" word as written
  int line = 0;      // where the action's object starts in the script file

  std::optional<double> at;  // script seconds (game time) when it runs
  double after = 0.0;        // else: seconds after the previous action ran

  std::string key;     // Hold, Release, PressKey: the key (a button is resolved to its key)
  std::string button;  // ... or the button's name
  std::string axis;    // Axis: a named axis of the input settings
  int pad = -1;        // ... or a raw game-pad axis, 0..5
  float value = 0.0f;  // Axis
  int width = 0, height = 0;  // Window: pixels
  int finger = 0;      // finger actions
  std::optional<Vec2> point;  // finger actions: screen pixels, origin bottom left
  std::string widget;         // ... or the name of an overlay object
  double over = 0.0;          // FingerMove: seconds the move takes
  ScriptCondition until;      // Wait
  double timeout = 10.0;      // Wait: seconds
  std::string command;        // Debug
  nlohmann::json args = nlohmann::json::object();  // Debug: the action's other fields
};
