#pragma once
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/input/InputAxis.h"
#include "core/input/InputEvent.h"
#include "core/input/PointerState.h"

// Keys, named axes and buttons, and the fingers that are down, as the game reads them.
// Plain data: the input system fills it once per frame from the event queue, which the
// window, tests and scripted runs feed through the inject calls.
class Input {
 public:
  // Keys by name: "a".."z", "0".."9", "space", "left shift", "return", "escape", arrows
  // "up" "down" "left" "right", game-pad buttons "joystick button 0".. .
  static bool getKey(std::string_view name);
  static bool getKeyDown(std::string_view name);  // went down during this frame's input
  static bool getKeyUp(std::string_view name);    // went up during this frame's input

  // Named axes of the input settings: keys ease in and out, game-pad axes are raw with a
  // dead zone. An unknown name reads 0 (and says so once on stderr).
  static float getAxis(std::string_view name);
  static float getAxisRaw(std::string_view name);
  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);

  // The fingers (and the mouse, id -1) that are down; null when that finger is not.
  static const PointerState* pointer(int fingerId);
  static std::vector<PointerState> pointers();
  static constexpr int mouseId = -1;

  // The one way events get in: queued now, handled in the next input phase.
  static void injectKey(std::string_view name, bool down);
  static void injectPointerDown(int fingerId, Vec2 screenPosition);
  static void injectPointerMove(int fingerId, Vec2 screenPosition);
  static void injectPointerUp(int fingerId, Vec2 screenPosition);
  static void injectGamepadAxis(int axis, float value);  // -1..1 sticks, 0..1 triggers
  static void injectGamepadButton(int button, bool down);
  static std::string gamepadButtonName(int button);
  // Lets go of every held key and finger (the window lost focus and will not hear them).
  static void injectReleaseAll();
  // What waits for the next input phase, oldest first (a recording of the run reads it).
  static const std::vector<InputEvent>& queued() { return queue_; }

  // The input settings: the built-in bindings until content replaces them.
  static const std::vector<InputAxis>& axes() { return axes_; }
  static void setAxes(std::vector<InputAxis> axes);
  static std::vector<InputAxis> defaultAxes();

  // Forgets every key, finger, queued event and axis value (tests, scene tools).
  static void reset();

 private:
  friend class InputSystem;
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  // Key names are looked up as the game spells them ("Left Shift" is "left shift")
  // without making a lower-case copy per call; the table holds them in lower case.
  struct KeyNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
  };
  struct KeyNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  // Swaps the queue into `into` (cleared first), so both keep their memory.
  static void takeEvents(std::vector<InputEvent>& into);
  static void beginUpdate();
  static void applyKey(const std::string& name, bool down);
  static void updateAxes(float dt);
  static float gamepadAxisValue(const InputAxis& a);
  static const KeyState* keyState(std::string_view name);
  static bool warnUnknownAxis(std::string_view name);

  static inline std::vector<InputEvent> queue_;
  static inline std::unordered_map<std::string, KeyState, KeyNameHash, KeyNameEqual> keys_;
  static inline std::vector<InputAxis> axes_ = defaultAxes();
  static inline std::vector<float> axisValues_ = std::vector<float>(axes_.size(), 0.0f);
  static inline float gamepad_[6] = {0, 0, 0, 0, 0, 0};
  static inline std::map<int, PointerState> pointers_;
};
