/*
 * Converts between screen pixels and canvas units, and finds a scene's canvases through a shared
 * registry. One scale factor drives both the canvas size and the layout box.
 */
#include "core/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "core/Screen.h"
#include "core/math/Mathf.h"
#include "core/scene/SceneObject.h"

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || Screen::width <= 0 || Screen::height <= 0)
    return 1.0f;
  // A blend in log space, so halving the width and doubling the height cancel out.
  float w = std::log2(static_cast<float>(Screen::width) / referenceResolution.x);
  float h = std::log2(static_cast<float>(Screen::height) / referenceResolution.y);
  // With a 1920x1080 reference on a 3840x1080 screen, the logs are 1 and 0; a match of 0.5 gives
  // 2^0.5, about 1.41 pixels per unit.
  return std::exp2(Mathf::lerpUnclamped(w, h, Mathf::clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
  float s = scaleFactor();
  return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

UiBox Canvas::layoutRect() const {
  const Vec2 full = size();
  if (!fitSafeArea) return {{0, 0}, full};
  const float s = scaleFactor();
  return {{Screen::safeLeft / s, Screen::safeBottom / s}, {full.x - Screen::safeRight / s, full.y - Screen::safeTop / s}};
}

void Canvas::allIn(const Scene& scene, std::vector<Canvas*>& out) {
  // Dead entries leave the registry only here, and must go before object() is called on them
  // below.
  std::erase_if(registry_, [](const Ref<Canvas>& c) { return !c.valid(); });
  for (const Ref<Canvas>& c : registry_)
    if (&c->object().scene() == &scene) out.push_back(c.get());
}
