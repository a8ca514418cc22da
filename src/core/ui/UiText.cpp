/*
 * Draws a label by appending glyph quads in screen pixels, the rim's shifted copies before the
 * text itself so that the text lies over them.
 */
#include "core/ui/UiText.h"

#include "core/ui/UiDrawContext.h"
#include "core/ui/UiRect.h"

void UiText::emit(UiDrawContext& ctx) const {
  const UiRect* r = rectTransform();
  if (!r || !ctx.font || color.a <= 0.0f) return;
  const float scale = r->scaleFactor();
  const UiBox box = r->screenRect();
  if (outline.a > 0.0f) {
    const Rgba rim{outline.r, outline.g, outline.b, outline.a * color.a};
    const float d = outlineWidth * scale;
    // About 1 / sqrt(2): with d at 2 pixels the diagonal copies move 1.41 on each axis, so all
    // eight sit equally far from the text.
    constexpr float diagonal = 0.7071f;
    const Vec2 offsets[] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {d * diagonal, d * diagonal}, {-d * diagonal, d * diagonal},
                            {d * diagonal, -d * diagonal}, {-d * diagonal, -d * diagonal}};
    for (const Vec2& o : offsets)
      layout_.appendQuads(text, *ctx.font, fontSize * scale, {box.min + o, box.max + o}, alignment, lineSpacing, wrap,
                          rim, ctx.list.quads);
  }
  layout_.appendQuads(text, *ctx.font, fontSize * scale, box, alignment, lineSpacing, wrap, color, ctx.list.quads);
}
