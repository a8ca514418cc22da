/*
 * Rebuilds the draw list from empty for each frame, bracketing the text layout between the font's
 * beginFrame() and publishAtlas().
 */
#include "core/ui/UiPainter.h"

#include "core/scene/Scene.h"
#include "core/ui/UiDrawContext.h"
#include "core/ui/UiDrawOrder.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiFont.h"
#include "core/ui/UiGraphic.h"

void UiPainter::paint(Scene& scene, UiFont* font, UiDrawList& list) {
  list.quads.clear();
  if (font) font->beginFrame();
  UiDrawContext ctx{list, font};
  UiDrawOrder::forEachGraphic(scene, [&](UiGraphic& g) { g.emit(ctx); });
  UiDropdown::forEachOpenIn(scene, [&](UiDropdown& d) {
    if (d.isOpen()) d.emitList(ctx);
  });
  if (font) {
    font->publishAtlas(list);
  } else {
    // The list outlives the frame, so an atlas from an earlier call must not linger.
    list.atlas = nullptr;
    list.atlasWidth = list.atlasHeight = 0;
  }
}
