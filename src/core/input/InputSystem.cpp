/*
 * Applies the queued events in order to the state held in Input and reports finger activity to
 * router_. A press creates matching entries in Input::pointers_ and lastUpdate_, and a release
 * erases both. Moves store the new position; sendDrag later measures it against lastUpdate_, at
 * the end of the update or just before a release. Axes are updated last, so they see the keys as
 * these events left them.
 */
#include "core/input/InputSystem.h"

#include "core/input/Input.h"
#include "core/time/Time.h"
#include "core/ui/PointerEvent.h"

namespace {

PointerEvent eventFor(const PointerState& p) {
  PointerEvent e;
  e.fingerId = p.fingerId;
  e.position = p.position;
  e.delta = p.delta;
  return e;
}

}  // namespace

void InputSystem::processInput(Scene& scene) {
  Input::beginUpdate();
  // Cleared before the events because sendDrag adds to delta; a finger that holds still then reads
  // zero.
  for (auto& [id, p] : Input::pointers_) p.delta = {0, 0};
  Input::takeEvents(events_);
  for (const InputEvent& e : events_) handle(scene, e);
  // Moves within one update merge here: x going 10, 14, 20 gives one drag with a delta of 10.
  for (auto& [id, p] : Input::pointers_) sendDrag(scene, id);
  Input::updateAxes(Time::unscaledDeltaTime());
}

void InputSystem::handle(Scene& scene, const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
      Input::applyKey(e.key, e.kind == InputEvent::Kind::KeyDown);
      break;
    case InputEvent::Kind::GamepadAxis:
      if (e.axis >= 0 && e.axis < 6) Input::gamepad_[e.axis] = e.value;
      break;
    case InputEvent::Kind::PointerDown:
      pointerDown(scene, e.fingerId, e.position);
      break;
    case InputEvent::Kind::PointerMove:
      if (auto it = Input::pointers_.find(e.fingerId); it != Input::pointers_.end()) {
        it->second.position = e.position;
        // Once set, this stays true even if the finger returns to where it was pressed.
        if (!(e.position == it->second.pressPosition)) it->second.dragging = true;
      }
      break;
    case InputEvent::Kind::PointerUp:
      pointerUp(scene, e.fingerId, e.position);
      break;
    case InputEvent::Kind::ReleaseAll:
      releaseAll(scene);
      break;
  }
}

void InputSystem::pointerDown(Scene& scene, int fingerId, Vec2 position) {
  // A second press of a finger that never came up ends the first one.
  if (Input::pointers_.count(fingerId)) pointerUp(scene, fingerId, Input::pointers_[fingerId].position);
  PointerState& p = Input::pointers_[fingerId];
  p = PointerState{fingerId, position, position, {0, 0}, false};
  lastUpdate_[fingerId] = position;
  router_.press(scene, eventFor(p));
}

void InputSystem::pointerUp(Scene& scene, int fingerId, Vec2 position) {
  auto it = Input::pointers_.find(fingerId);
  if (it == Input::pointers_.end()) return;
  it->second.position = position;
  sendDrag(scene, fingerId);  // the last stretch of movement before letting go
  // Built before the erase, which destroys the entry it reads; the router is told once the finger
  // no longer counts as down.
  PointerEvent e = eventFor(it->second);
  Input::pointers_.erase(it);
  lastUpdate_.erase(fingerId);
  router_.release(scene, e);
}

void InputSystem::sendDrag(Scene& scene, int fingerId) {
  auto it = Input::pointers_.find(fingerId);
  if (it == Input::pointers_.end()) return;
  Vec2& last = lastUpdate_[fingerId];
  Vec2 moved = it->second.position - last;
  if (moved == Vec2{0, 0}) return;
  it->second.delta += moved;
  last = it->second.position;
  router_.drag(scene, eventFor(it->second));
}

void InputSystem::releaseAll(Scene& scene) {
  for (auto& [name, k] : Input::keys_)
    if (k.held) Input::applyKey(name, false);
  // pointerUp erases the entry, so each pass starts again from begin() instead of advancing an
  // iterator.
  while (!Input::pointers_.empty()) {
    const PointerState& p = Input::pointers_.begin()->second;
    pointerUp(scene, p.fingerId, p.position);
  }
}
