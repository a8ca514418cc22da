#pragma once
#include <string>

// One entry of the input settings: a named axis or button read from keys or from a
// game-pad axis. Several entries may share a name; the strongest one is read.
struct InputAxis {
  enum class Source { Keys, GamepadAxis };

  std::string name;
  Source source = Source::Keys;
  // Keys source: key names as Input::getKey takes them ("a", "left", "joystick button 0").
  std::string negativeKey, positiveKey, altNegativeKey, altPositiveKey;
  float gravity = 3.0f;      // units per second back toward 0 with no key held
  float sensitivity = 3.0f;  // units per second toward a held key's direction
  bool snap = true;          // jump to 0 first when the opposite key is pressed
  // GamepadAxis source:
  int gamepadAxis = 0;       // 0 left x, 1 left y, 2 right x, 3 right y, 4 left trigger, 5 right trigger
  float dead = 0.19f;        // raw readings closer to 0 than this read 0
  bool invert = false;
  float scale = 1.0f;        // what a full deflection reads (camera sticks read large, like a fast drag)

  static InputAxis keys(std::string name, std::string negative, std::string positive, std::string altNegative = "",
                        std::string altPositive = "") {
    InputAxis a;
    a.name = std::move(name);
    a.negativeKey = std::move(negative);
    a.positiveKey = std::move(positive);
    a.altNegativeKey = std::move(altNegative);
    a.altPositiveKey = std::move(altPositive);
    return a;
  }
  static InputAxis stick(std::string name, int axis, bool invertIt = false, float deadZone = 0.19f) {
    InputAxis a;
    a.name = std::move(name);
    a.source = Source::GamepadAxis;
    a.gamepadAxis = axis;
    a.invert = invertIt;
    a.dead = deadZone;
    return a;
  }
};
