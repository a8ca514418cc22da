/*
 * Works out where an overlay element lies by walking up the hierarchy: rect() asks parentRect(),
 * which asks the nearest UiRect above until a canvas or the bare screen ends the chain. No result
 * is stored here, so a changed anchor or size shows at the next call. The screen functions
 * multiply by the canvas scale, and the way back divides by it.
 */
#include "core/ui/UiRect.h"

#include "core/Screen.h"
#include "core/scene/SceneObject.h"
#include "core/ui/Canvas.h"

namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

UiRect& UiRect::place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  pivot = pivotAt;
  return *this;
}

UiRect& UiRect::stretch(Vec2 min, Vec2 max, Vec2 inset) {
  anchorMin = min;
  anchorMax = max;
  anchoredPosition = {0, 0};
  // An inset of 10 takes 20 off the span. The pivot splits that, so the margins are equal only
  // with the pivot at 0.5, which this call leaves alone.
  sizeDelta = inset * -2.0f;
  return *this;
}

Canvas* UiRect::canvas() const { return object().getInParent<Canvas>(); }

float UiRect::scaleFactor() const {
  Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

UiBox UiRect::parentRect() const {
  for (SceneObject* p = object().parent(); p; p = p->parent()) {
    if (auto* c = p->get<Canvas>()) return ignoreSafeArea ? UiBox{{0, 0}, c->size()} : c->layoutRect();
    if (auto* r = p->get<UiRect>()) return r->rect();
  }
  return {{0, 0}, {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}};
}

UiBox UiRect::rect() const {
  if (auto* c = object().get<Canvas>()) return {{0, 0}, c->size()};
  UiBox parent = parentRect();
  // With a parent 200 wide from 0, both anchors and the pivot at 0.5, position 10 and sizeDelta
  // 100, the anchors meet at 100, the pivot lands on 110 and the box spans 60 to 160.
  Vec2 aMin = parent.min + mul(parent.size(), anchorMin);
  Vec2 aMax = parent.min + mul(parent.size(), anchorMax);
  Vec2 size = (aMax - aMin) + sizeDelta;
  Vec2 pivotPos = aMin + mul(aMax - aMin, pivot) + anchoredPosition;
  Vec2 min = pivotPos - mul(size, pivot);
  return {min, min + size};
}

UiBox UiRect::screenRect() const { return rect().scaled(scaleFactor()); }

Vec2 UiRect::screenPosition() const {
  UiBox r = screenRect();
  return r.min + mul(r.size(), pivot);
}

bool UiRect::screenPointToLocal(Vec2 screenPoint, const Camera* camera, Vec2& local) const {
  // Overlay canvases lie flat on the screen, so every camera sees the same point.
  if (!canvas()) return false;
  float s = scaleFactor();
  if (s <= 0.0f) return false;
  local = (screenPoint - screenPosition()) / s;
  return true;
}

void UiRect::setScreenPosition(Vec2 screenPoint) {
  float s = scaleFactor();
  if (s <= 0.0f) return;
  anchoredPosition += (screenPoint - screenPosition()) / s;
}
