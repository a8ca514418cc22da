#pragma once
#include <map>
#include <vector>

#include "core/math/Vec2.h"
#include "core/scene/Ref.h"

class Component;
class Scene;
class SceneObject;
struct PointerEvent;

// Sends touches to the overlay. A press goes to the topmost graphic under the finger,
// and from it up the hierarchy to the first object with a behaviour that takes touches;
// that finger's drags and its release go to the same object wherever the finger goes.
// Each finger keeps its own target, so several can be held at once.
class UiPointerRouter {
 public:
  void press(Scene& scene, const PointerEvent& e);
  void drag(Scene& scene, const PointerEvent& e);
  void release(Scene& scene, const PointerEvent& e);
  void clear() { targets_.clear(); }

  // The object a press at this point would go to; null over nothing or a passive part.
  static SceneObject* targetAt(Scene& scene, Vec2 screenPoint);
  SceneObject* targetOf(int fingerId) const;

 private:
  template <class Fn>
  void deliver(Scene& scene, SceneObject& target, Fn&& fn);

  std::map<int, Ref<SceneObject>> targets_;
  std::vector<Component*> receivers_;
};
