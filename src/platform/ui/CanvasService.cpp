/*
 * Loads one font at construction and passes it to the painter for each list; if loading fails, the
 * painter receives null and painting still goes ahead.
 */
#include "platform/ui/CanvasService.h"

#include <cstdio>

#include "core/ui/UiDrawList.h"
#include "core/ui/UiPainter.h"

CanvasService::CanvasService(const std::string& fontPath) {
  std::string error;
  font_ = TrueTypeFont::load(fontPath, error);
  if (!font_)
    std::fprintf(stderr, "boulevard: %s; labels will not show (the font comes with the fonts-dejavu-core package)\n",
                 error.c_str());
}

void CanvasService::present(Scene& scene) { paint(scene, UiDrawList::frame()); }

void CanvasService::paint(Scene& scene, UiDrawList& list) { UiPainter::paint(scene, font_.get(), list); }
