/*
 * Collects input as queued events and answers questions about keys, buttons, axes and pointers
 * from state shared by the whole program. The inject functions only append to the queue;
 * takeEvents() hands the batch over, and nothing a game reads changes until the events are
 * applied. In each update beginUpdate() has to clear the old press and release marks before
 * applyKey() sets new ones, and updateAxes() then eases key axes toward the keys held. Stick axes
 * skip that easing and are worked out from the gamepad values on each read.
 */
#include "core/input/Input.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include "core/math/Mathf.h"

namespace {

// std::tolower is undefined for negative values other than EOF, which a plain char can hold, hence
// the cast.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string normalizedKey(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = lower(c);
  return s;
}

}  // namespace

std::size_t Input::KeyNameHash::operator()(std::string_view name) const {
  // Has to fold case just as KeyNameEqual does: names that compare equal must hash alike, or
  // "Space" would miss the entry for "space".
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the lower-case letters
  for (char c : name) h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211ull;
  return static_cast<std::size_t>(h);
}

bool Input::KeyNameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

const Input::KeyState* Input::keyState(std::string_view name) {
  // Axes leave unused key slots empty, and those read as not held. The lookup never adds an entry,
  // so asking for a key that was never pressed gives null.
  if (name.empty()) return nullptr;
  auto it = keys_.find(name);
  return it == keys_.end() ? nullptr : &it->second;
}

bool Input::getKey(std::string_view name) {
  const KeyState* k = keyState(name);
  return k && k->held;
}

bool Input::getKeyDown(std::string_view name) {
  const KeyState* k = keyState(name);
  return k && k->down;
}

bool Input::getKeyUp(std::string_view name) {
  const KeyState* k = keyState(name);
  return k && k->up;
}

bool Input::warnUnknownAxis(std::string_view name) {
  static std::set<std::string, std::less<>> warned;
  // insert() reports true only for a new name, so a name polled every frame prints one line. The
  // set outlives reset(). The result is false so that button queries can return it directly.
  if (warned.insert(std::string(name)).second)
    std::fprintf(stderr, "boulevard: no input axis or button is named \"%.*s\"; it reads 0\n",
                 static_cast<int>(name.size()), name.data());
  return false;
}

float Input::getAxis(std::string_view name) {
  float best = 0.0f;
  bool found = false;
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    // Several axes may share a name, such as keys and a stick; the value furthest from zero wins
    // with its sign. From 0.4 and -0.7 the result is -0.7, and on a tie the earlier axis stays.
    if (axes_[i].name != name) continue;
    found = true;
    float v = axes_[i].source == InputAxis::Source::Keys ? axisValues_[i] : gamepadAxisValue(axes_[i]);
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  if (!found) warnUnknownAxis(name);
  return best;
}

float Input::getAxisRaw(std::string_view name) {
  float best = 0.0f;
  bool found = false;
  for (const InputAxis& a : axes_) {
    if (a.name != name) continue;
    found = true;
    float v = 0.0f;
    if (a.source == InputAxis::Source::Keys) {
      // Opposite keys held together cancel to 0. Only key axes differ from getAxis(), by skipping
      // the easing; sticks read the same in both.
      v = (getKey(a.positiveKey) || getKey(a.altPositiveKey) ? 1.0f : 0.0f) -
          (getKey(a.negativeKey) || getKey(a.altNegativeKey) ? 1.0f : 0.0f);
    } else {
      v = gamepadAxisValue(a);
    }
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  if (!found) warnUnknownAxis(name);
  return best;
}

bool Input::getButton(std::string_view name) {
  bool found = false;
  for (const InputAxis& a : axes_) {
    // Stick axes do not act as buttons, so a name that only a stick carries is reported as unknown
    // here.
    if (a.name != name || a.source != InputAxis::Source::Keys) continue;
    found = true;
    if (getKey(a.positiveKey) || getKey(a.altPositiveKey)) return true;
  }
  return found ? false : warnUnknownAxis(name);
}

bool Input::getButtonDown(std::string_view name) {
  bool found = false;
  for (const InputAxis& a : axes_) {
    if (a.name != name || a.source != InputAxis::Source::Keys) continue;
    found = true;
    // Either key counts by itself: pressing the second while the first is still held reports
    // another press.
    if (getKeyDown(a.positiveKey) || getKeyDown(a.altPositiveKey)) return true;
  }
  return found ? false : warnUnknownAxis(name);
}

bool Input::getButtonUp(std::string_view name) {
  bool found = false;
  for (const InputAxis& a : axes_) {
    if (a.name != name || a.source != InputAxis::Source::Keys) continue;
    found = true;
    if (getKeyUp(a.positiveKey) || getKeyUp(a.altPositiveKey)) return true;
  }
  return found ? false : warnUnknownAxis(name);
}

const PointerState* Input::pointer(int fingerId) {
  auto it = pointers_.find(fingerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

std::vector<PointerState> Input::pointers() {
  std::vector<PointerState> out;
  for (auto& [id, p] : pointers_) out.push_back(p);
  return out;
}

void Input::injectKey(std::string_view name, bool down) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  // The event owns a copy of the name, since the caller's view may be gone before the queue is
  // read.
  e.key = normalizedKey(name);
  queue_.push_back(std::move(e));
}

void Input::injectPointerDown(int fingerId, Vec2 screenPosition) {
  queue_.push_back({InputEvent::Kind::PointerDown, "", fingerId, screenPosition, 0, 0});
}

void Input::injectPointerMove(int fingerId, Vec2 screenPosition) {
  queue_.push_back({InputEvent::Kind::PointerMove, "", fingerId, screenPosition, 0, 0});
}

void Input::injectPointerUp(int fingerId, Vec2 screenPosition) {
  queue_.push_back({InputEvent::Kind::PointerUp, "", fingerId, screenPosition, 0, 0});
}

void Input::injectGamepadAxis(int axis, float value) {
  queue_.push_back({InputEvent::Kind::GamepadAxis, "", 0, {}, axis, value});
}

// Gamepad buttons travel as keys named like "joystick button 0", so an axis can list them as key
// names and they get the same held, down and up handling.
void Input::injectGamepadButton(int button, bool down) { injectKey(gamepadButtonName(button), down); }

void Input::injectReleaseAll() {
  InputEvent e;
  e.kind = InputEvent::Kind::ReleaseAll;
  // Queued like any other event, so it keeps its place after the presses injected before it.
  queue_.push_back(e);
}

std::string Input::gamepadButtonName(int button) { return "joystick button " + std::to_string(button); }

void Input::setAxes(std::vector<InputAxis> axes) {
  axes_ = std::move(axes);
  // Slot i belongs to axis i, so both lists must change together; a new set of axes starts from
  // rest.
  axisValues_.assign(axes_.size(), 0.0f);
}

namespace {
// The right stick turns the camera through the same path as a finger's drag, whose
// per-step movement is tens of pixels: read at full deflection it turns about 70 degrees
// a second at the default sensitivity.
InputAxis cameraStick(std::string name, int axis) {
  InputAxis a = InputAxis::stick(std::move(name), axis);
  a.scale = 40.0f;
  return a;
}
}  // namespace

std::vector<InputAxis> Input::defaultAxes() {
  return {
      InputAxis::keys("Horizontal", "a", "d", "left", "right"),
      InputAxis::keys("Vertical", "s", "w", "down", "up"),
      InputAxis::stick("Acceleration", 5, false, 0.1f),
      InputAxis::stick("InputAnalogicLeft_AxisX", 0),
      InputAxis::stick("InputAnalogicLeft_AxisY", 1, true),
      cameraStick("InputAnalogicRight_AxisX", 2),
      InputAxis::stick("InputAnalogicRight_AxisY", 3),
      InputAxis::keys("Jump", "", "space", "", gamepadButtonName(0)),
  };
}

void Input::reset() {
  // The axis definitions stay. Held keys are dropped without a release mark, so getKeyUp() does
  // not report them.
  queue_.clear();
  keys_.clear();
  pointers_.clear();
  axisValues_.assign(axes_.size(), 0.0f);
  for (float& g : gamepad_) g = 0.0f;
}

void Input::takeEvents(std::vector<InputEvent>& into) {
  // Cleared before the swap so that the queue becomes the empty list and old events are not
  // delivered twice. Events injected from here on wait for the next call.
  into.clear();
  into.swap(queue_);
  // The two lists trade places each frame; room for a busy frame's events in both from
  // the first frames on, so a burst of presses later takes no memory.
  constexpr std::size_t BusyFrame = 32;
  if (queue_.capacity() < BusyFrame) queue_.reserve(BusyFrame);
}

void Input::beginUpdate() {
  // Only the marks of the last update go; `held` stays until a release arrives.
  for (auto& [name, k] : keys_) k.down = k.up = false;
}

void Input::applyKey(const std::string& name, bool down) {
  KeyState& k = keys_[name];
  // Repeated downs of a held key make no new press. A press and release applied in the same update
  // leave both marks set with `held` false, so a quick tap still shows up in getKeyDown().
  if (down && !k.held) {
    k.held = true;
    k.down = true;
  } else if (!down && k.held) {
    k.held = false;
    k.up = true;
  }
}

float Input::gamepadAxisValue(const InputAxis& a) {
  if (a.gamepadAxis < 0 || a.gamepadAxis >= 6) return 0.0f;
  float v = gamepad_[a.gamepadAxis];
  // Nothing is rescaled past the dead zone: with `dead` at 0.1, an input of 0.09 reads 0 and 0.1
  // counts in full. The result is not clamped either, so scale 40 turns 0.5 into 20.
  if (std::fabs(v) < a.dead) return 0.0f;
  return (a.invert ? -v : v) * a.scale;
}

void Input::updateAxes(float dt) {
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    const InputAxis& a = axes_[i];
    // Stick axes keep an unused slot at 0, so that indices still match.
    if (a.source != InputAxis::Source::Keys) continue;
    float target = (getKey(a.positiveKey) || getKey(a.altPositiveKey) ? 1.0f : 0.0f) -
                   (getKey(a.negativeKey) || getKey(a.altNegativeKey) ? 1.0f : 0.0f);
    float& v = axisValues_[i];
    if (target != 0.0f) {
      // Snapping drops the old direction at once. Going from 0.6 toward -1 at sensitivity 3 and dt
      // 0.1 gives -0.3 with it and 0.3 without.
      if (a.snap && v * target < 0.0f) v = 0.0f;
      v = Mathf::moveTowards(v, target, a.sensitivity * dt);
    } else {
      // With no key held, or opposite ones cancelling, the value falls back to 0 at the gravity
      // rate instead of the sensitivity.
      v = Mathf::moveTowards(v, 0.0f, a.gravity * dt);
    }
  }
}
