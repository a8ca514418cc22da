/*
 * Sends scripted key, axis and finger events to Input and remembers the keys and fingers it has
 * down, so releaseAll can let go of them. Key axes go through holdKey and releaseKey and are
 * remembered the same way. Stick values are passed on without being remembered, so a caller that
 * wants a stick centred sets it to 0 itself.
 */
#include "app/script/ScriptInput.h"

#include <algorithm>
#include <cctype>

#include "core/input/Input.h"
#include "core/scene/Scene.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiRect.h"
#include "platform/input/KeyNames.h"

// The pointer leads into held_ and is good only until holdKey adds another entry.
ScriptInput::Held* ScriptInput::heldEntry(std::string_view key) {
  for (Held& h : held_)
    if (h.key == key) return &h;
  return nullptr;
}

void ScriptInput::holdKey(std::string_view key) {
  Input::injectKey(key, true);
  if (Held* h = heldEntry(key))
    h->down = true;
  else
    held_.push_back({std::string(key), true});
}

void ScriptInput::releaseKey(std::string_view key) {
  Input::injectKey(key, false);
  // A key this driver never held still gets its release event, but no entry is made for it.
  if (Held* h = heldEntry(key)) h->down = false;
}

bool ScriptInput::knowsKey(const std::string& key) {
  // Dropping the last character of button 0's name leaves the prefix shared by the pad buttons:
  // "joystick button 0" gives "joystick button ".
  const std::string pad = Input::gamepadButtonName(0).substr(0, Input::gamepadButtonName(0).size() - 1);
  if (key.rfind(pad, 0) == 0) {
    std::string n = key.substr(pad.size());
    // One or two digits must follow the prefix, so "joystick button 12" passes and "joystick
    // button 100" does not.
    return !n.empty() && n.size() <= 2 && std::all_of(n.begin(), n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  }
  // The window names keys by the keyboard library's names in lower case; it reads them
  // back in any case.
  return isKnownKeyName(key);
}

std::string ScriptInput::keyOfButton(const std::string& button) {
  for (const InputAxis& a : Input::axes()) {
    if (a.name != button || a.source != InputAxis::Source::Keys) continue;
    if (!a.positiveKey.empty()) return a.positiveKey;
    if (!a.altPositiveKey.empty()) return a.altPositiveKey;
  }
  return "";
}

bool ScriptInput::setAxis(std::string_view axis, float value) {
  // A stick reads -1..1; a steering sum a rounding step past it would be recorded as a
  // value no script may hold.
  value = std::clamp(value, -1.0f, 1.0f);
  // Several entries can share a name. The first one that is not a stick drives its keys and later
  // ones of that sort are skipped, while a stick entry ends the search.
  bool found = false;
  for (const InputAxis& a : Input::axes()) {
    if (a.name != axis) continue;
    if (a.source == InputAxis::Source::GamepadAxis) {
      Input::injectGamepadAxis(a.gamepadAxis, a.invert ? -value : value);
      return true;  // one stick is enough: it reads exactly the value
    }
    if (!found) {
      if (!a.positiveKey.empty()) value > 0 ? holdKey(a.positiveKey) : releaseKey(a.positiveKey);
      if (!a.negativeKey.empty()) value < 0 ? holdKey(a.negativeKey) : releaseKey(a.negativeKey);
    }
    found = true;
  }
  return found;
}

void ScriptInput::setPadAxis(int axis, float value) { Input::injectGamepadAxis(axis, std::clamp(value, -1.0f, 1.0f)); }

void ScriptInput::fingerDown(int finger, Vec2 screenPoint) {
  Input::injectPointerDown(finger, screenPoint);
  fingers_[finger] = screenPoint;
}

void ScriptInput::fingerMove(int finger, Vec2 screenPoint) {
  Input::injectPointerMove(finger, screenPoint);
  fingers_[finger] = screenPoint;
}

void ScriptInput::fingerUp(int finger) {
  auto it = fingers_.find(finger);
  // Nothing is sent for a finger that is not down. Otherwise the release happens at its last known
  // point.
  if (it == fingers_.end()) return;
  Input::injectPointerUp(finger, it->second);
  fingers_.erase(it);
}

Vec2 ScriptInput::fingerPosition(int finger) const {
  auto it = fingers_.find(finger);
  // A finger that is up gives a default point, so ask fingerIsDown first where that matters.
  return it == fingers_.end() ? Vec2{} : it->second;
}

// "Name" is the centre of the object's rectangle; "Name#N" the centre of entry N of the
// open list of the dropdown "Name".
bool ScriptInput::widgetPosition(const Scene* scene, const std::string& name, Vec2& out) {
  if (const auto hash = name.rfind('#'); hash != std::string::npos && hash + 1 < name.size()) {
    SceneObject* obj = scene ? scene->findByName(name.substr(0, hash)) : nullptr;
    const UiDropdown* drop = obj ? obj->get<UiDropdown>() : nullptr;
    const std::string index = name.substr(hash + 1);
    // Three digits at most keep stoi within range. Entries count from 0, so a list of 3 options
    // takes #0 to #2.
    if (!drop || !drop->isOpen() || index.find_first_not_of("0123456789") != std::string::npos || index.size() > 3)
      return false;
    const int entry = std::stoi(index);
    if (entry >= static_cast<int>(drop->options.size())) return false;
    out = drop->itemScreenRect(entry).center();
    return true;
  }
  SceneObject* obj = scene ? scene->findByName(name) : nullptr;
  const UiRect* rect = obj ? obj->get<UiRect>() : nullptr;
  if (!rect || !rect->canvas()) return false;
  out = rect->screenRect().center();
  return true;
}

void ScriptInput::releaseAll() {
  // releaseKey changes only the flag of an existing entry, so held_ does not move under this loop.
  for (Held& h : held_)
    if (h.down) releaseKey(h.key);
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    Input::injectPointerUp(it->first, it->second);
    it = fingers_.erase(it);
  }
}
