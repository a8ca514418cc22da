/*
 * Emits the label's quads in screen pixels: font size and box are both in pixels, so wrapping
 * compares like with like.
 */
#include "core/ui/UiText.h"

#include "core/ui/UiDrawContext.h"
#include "core/ui/UiRect.h"

void UiText::emit(UiDrawContext& ctx) const {
  const UiRect* r = rectTransform();
  if (!r || !ctx.font || color.a <= 0.0f) return;
  layout_.appendQuads(text, *ctx.font, fontSize * r->scaleFactor(), r->screenRect(), alignment, lineSpacing,
                            wrap, color, ctx.list.quads);
}
