#include "core/ui/UiPointerRouter.h"

#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/PointerEvent.h"
#include "core/ui/UiDrawOrder.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiGraphic.h"
#include "core/ui/UiRect.h"

namespace {

bool takesTouches(const Component& c) {
  if (!c.alive() || !c.enabled()) return false;
  auto* ui = dynamic_cast<const UiComponent*>(&c);
  return !ui || ui->handlesPointer();
}

bool hasTouchBehaviour(const SceneObject& obj) {
  for (auto& c : obj.components())
    if (takesTouches(*c)) return true;
  return false;
}

// From the graphic that was hit up to its canvas, the first object that takes touches.
SceneObject* receiverFor(SceneObject& hit) {
  for (SceneObject* o = &hit; o; o = o->parent()) {
    if (hasTouchBehaviour(*o)) return o;
    if (o->get<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

SceneObject* UiPointerRouter::targetAt(Scene& scene, Vec2 screenPoint) {
  // An open list sits over everything and hears every touch until it closes.
  SceneObject* openList = nullptr;
  UiDropdown::forEachOpenIn(scene, [&](UiDropdown& d) {
    if (d.isOpen()) openList = &d.object();
  });
  if (openList) return openList;

  UiGraphic* top = nullptr;
  UiDrawOrder::forEachGraphic(scene, [&](UiGraphic& g) {
    const UiRect* r = g.rectTransform();
    if (g.raycastTarget && r && r->containsScreenPoint(screenPoint)) top = &g;
  });
  return top ? receiverFor(top->object()) : nullptr;
}

SceneObject* UiPointerRouter::targetOf(int fingerId) const {
  auto it = targets_.find(fingerId);
  return it == targets_.end() ? nullptr : it->second.get();
}

template <class Fn>
void UiPointerRouter::deliver(Scene& scene, SceneObject& target, Fn&& fn) {
  // Copied first: a handler may add or remove components. A delivery from inside a
  // handler works on its own end of the buffer.
  const std::size_t first = receivers_.size();
  for (auto& c : target.components())
    if (takesTouches(*c)) receivers_.push_back(c.get());
  const std::size_t end = receivers_.size();
  for (std::size_t i = first; i < end; ++i)
    if (Component* c = receivers_[i]; c->alive()) scene.guarded([&] { fn(*c); });
  receivers_.resize(first);
}

void UiPointerRouter::press(Scene& scene, const PointerEvent& e) {
  SceneObject* target = targetAt(scene, e.position);
  targets_[e.fingerId] = Ref<SceneObject>(target);
  if (target) deliver(scene, *target, [&](Component& c) { c.onPress(e); });
}

void UiPointerRouter::drag(Scene& scene, const PointerEvent& e) {
  SceneObject* target = targetOf(e.fingerId);
  if (target && target->activeInHierarchy()) deliver(scene, *target, [&](Component& c) { c.onDrag(e); });
}

void UiPointerRouter::release(Scene& scene, const PointerEvent& e) {
  SceneObject* target = targetOf(e.fingerId);
  targets_.erase(e.fingerId);
  // Even to a hidden target, so a held button does not stay held.
  if (target) deliver(scene, *target, [&](Component& c) { c.onRelease(e); });
}
