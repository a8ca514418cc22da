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

void UiDrawOrder::rootCanvases(Scene& scene, std::vector<Canvas*>& out) {
  const std::size_t first = out.size();
  Canvas::allIn(scene, out);
  auto notRoot = [](Canvas* c) {
    SceneObject* up = c->object().parent();
    return !c->isActiveAndEnabled() || (up && up->getInParent<Canvas>());
  };
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), notRoot), out.end());
  // Insertion sort: stable, and needs no buffer for the few canvases there are.
  for (std::size_t i = first + 1; i < out.size(); ++i)
    for (std::size_t j = i; j > first && out[j]->sortOrder < out[j - 1]->sortOrder; --j) std::swap(out[j], out[j - 1]);
}

void UiDrawOrder::forEachGraphic(Scene& scene, const std::function<void(UiGraphic&)>& fn) {
  // One buffer for every call; a call from inside fn works on its own end of it.
  static std::vector<Canvas*> roots;
  struct Release {
    std::size_t first;
    ~Release() { roots.resize(first); }  // also when fn throws
  } mine{roots.size()};
  rootCanvases(scene, roots);
  for (std::size_t i = mine.first; i < roots.size(); ++i) visit(roots[i]->object(), fn);
}
