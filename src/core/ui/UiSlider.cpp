/*
 * Turns a press or drag into a value: the screen point becomes a fraction of the track's width,
 * then a number in range, and the fill and handle anchors follow it.
 */
#include "core/ui/UiSlider.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"
#include "core/scene/SceneObject.h"
#include "core/ui/PointerEvent.h"
#include "core/ui/UiRect.h"

void UiSlider::setValue(float v) {
  // Ordering the two ends lets a reversed range work: with minValue 10 and maxValue 0 the limits
  // are still 0 and 10.
  v = Mathf::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // A drag that stays on the same whole number ends here and does not call the listener again.
  if (v == value) return;
  value = v;
  syncVisuals();
  if (onValueChanged) onValueChanged(value);
}

float UiSlider::normalizedValue() const { return Mathf::inverseLerp(minValue, maxValue, value); }

void UiSlider::setNormalizedValue(float t) { setValue(Mathf::lerp(minValue, maxValue, t)); }

void UiSlider::syncVisuals() {
  float t = normalizedValue();
  if (UiRect* fill = fillRect.get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {t, 1};
  }
  if (UiRect* handle = handleRect.get()) {
    handle->anchorMin = {t, 0};
    handle->anchorMax = {t, 1};
  }
}

void UiSlider::setFromScreen(Vec2 screenPoint, const Camera* camera) {
  const UiRect* track = object().get<UiRect>();
  Vec2 local;
  if (!interactable || !track || !track->screenPointToLocal(screenPoint, camera, local)) return;
  UiBox r = track->rect();
  if (r.width() <= 0.0f) return;
  // local.x counts from the pivot, so the pivot's share is added to count from the left edge:
  // width 200, pivot 0.5 and local.x -50 give (-50 + 100) / 200 = 0.25.
  setNormalizedValue((local.x + track->pivot.x * r.width()) / r.width());
}

void UiSlider::onPress(const PointerEvent& e) { setFromScreen(e.position, e.pressCamera); }

void UiSlider::onDrag(const PointerEvent& e) { setFromScreen(e.position, e.pressCamera); }
