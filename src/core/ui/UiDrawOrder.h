#pragma once
#include <functional>
#include <vector>

class Canvas;
class Scene;
class UiGraphic;

// The order the overlay is drawn in, back to front: root canvases by sort order (then
// creation order), and inside each the hierarchy depth first, parents before children.
// Touches test the same order from the front.
class UiDrawOrder {
 public:
  // Appends them to `out`.
  static void rootCanvases(Scene& scene, std::vector<Canvas*>& out);
  // Every enabled graphic on an active object, back to front.
  static void forEachGraphic(Scene& scene, const std::function<void(UiGraphic&)>& fn);
};
