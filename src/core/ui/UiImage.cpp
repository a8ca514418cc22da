/*
 * Turns an image's settings into one quad, or none when it has no rectangle or nothing would show.
 */
#include "core/ui/UiImage.h"

#include "core/math/Mathf.h"
#include "core/ui/UiDrawContext.h"
#include "core/ui/UiRect.h"

void UiImage::emit(UiDrawContext& ctx) const {
  const UiRect* r = rectTransform();
  if (!r || color.a <= 0.0f) return;
  float fill = Mathf::clamp01(fillAmount);
  if (fillMethod != UiFillMethod::None && fill <= 0.0f) return;
  UiBox box = r->screenRect();
  UiQuad q;
  q.min = box.min;
  q.max = box.max;
  q.color = color;
  q.sprite = sprite;
  q.ring = ring;
  q.rotation = r->rotation;
  q.texture = texture;
  if (fillMethod == UiFillMethod::Horizontal) {
    q.max.x = box.min.x + box.width() * fill;
    // Cuts the texture along with the quad instead of squeezing it: a fill of 0.25 moves uv1.x
    // from 1 to 0.25.
    q.uv1.x = q.uv0.x + (q.uv1.x - q.uv0.x) * fill;
  } else if (fillMethod == UiFillMethod::Radial) {
    q.radialFill = fill;
  }
  ctx.list.quads.push_back(q);
}
