#include "core/ui/UiDrawOrder.h"

#include <algorithm>

#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/UiGraphic.h"

namespace {

void visit(SceneObject& obj, const std::function<void(UiGraphic&)>& fn) {
  if (!obj.activeInHierarchy()) return;
  for (auto& c : obj.components())
    if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && g->alive() && g->enabled()) fn(*g);
  for (SceneObject* child : obj.children()) visit(*child, fn);
}

}  // namespace

std::vector<Canvas*> UiDrawOrder::rootCanvases(Scene& scene) {
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvas::allIn(scene)) {
    if (!c->isActiveAndEnabled()) continue;
    SceneObject* up = c->object().parent();
    if (!up || !up->getInParent<Canvas>()) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return roots;
}

void UiDrawOrder::forEachGraphic(Scene& scene, const std::function<void(UiGraphic&)>& fn) {
  for (Canvas* c : rootCanvases(scene)) visit(c->object(), fn);
}
