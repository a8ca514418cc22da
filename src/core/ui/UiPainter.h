#pragma once

class Scene;
class UiFont;
struct UiDrawList;

// Fills a draw list with the scene's overlay: every canvas back to front, then the lists
// of open dropdowns over everything, and the font atlas the glyph quads point into.
class UiPainter {
 public:
  static void paint(Scene& scene, UiFont* font, UiDrawList& list);
};
