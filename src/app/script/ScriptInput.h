#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/Vec2.h"

class Scene;

// How scripted runs and the autopilot reach the game: the same event queue the window
// feeds (Input's inject calls), by key, button, axis and finger. Buttons and key axes
// are found in the input settings, so a script keeps working when content rebinds them.
class ScriptInput {
 public:
  void holdKey(std::string_view key);
  void releaseKey(std::string_view key);
  // A name the input can hold: the window's key names ("w", "left shift", "return") or a
  // game-pad button ("joystick button 0").
  static bool knowsKey(const std::string& key);
  // The key a button is read from; empty when no key drives a button of that name.
  static std::string keyOfButton(const std::string& button);
  // A key axis takes the sign of the value (its positive or negative key held, or
  // neither at 0); a stick axis takes the value itself. False when no axis has the name.
  bool setAxis(std::string_view axis, float value);
  // A raw game-pad axis (0..5), as the pad itself would send it.
  void setPadAxis(int axis, float value);

  void fingerDown(int finger, Vec2 screenPoint);
  void fingerMove(int finger, Vec2 screenPoint);
  void fingerUp(int finger);
  bool fingerIsDown(int finger) const { return fingers_.count(finger) > 0; }
  Vec2 fingerPosition(int finger) const;

  // Where the named overlay object sits on the screen; false when the running scene has
  // no active object of that name with a rectangle.
  static bool widgetPosition(const Scene* scene, const std::string& name, Vec2& out);

  // Lets go of every key and finger this driver holds.
  void releaseAll();

 private:
  // Every key it ever held, down or up: a key held again takes its old entry, so holding
  // and letting go while playing allocates nothing.
  struct Held {
    std::string key;
    bool down = false;
  };
  Held* heldEntry(std::string_view key);
  std::vector<Held> held_;
  std::map<int, Vec2> fingers_;
};
