/*
 * Compares the canvas's extent and the four safe insets with those of the last layout late in each
 * frame, and calls `arrange` again when one of them differs.
 */
#include "content/ui/ShapeLayout.h"

#include "core/Screen.h"
#include "core/scene/SceneObject.h"
#include "core/ui/Canvas.h"

namespace {
Vec2 extentOf(const Component& c) {
  const Canvas* canvas = c.object().getInParent<Canvas>();
  return canvas ? canvas->layoutRect().size() : Vec2{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}
}  // namespace

bool ShapeLayout::changed() const {
  const float safe[4] = {Screen::safeLeft, Screen::safeRight, Screen::safeTop, Screen::safeBottom};
  for (int i = 0; i < 4; ++i)
    if (safe[i] != lastSafe_[i]) return true;
  const Vec2 e = extentOf(*this);
  return e.x != lastExtent_.x || e.y != lastExtent_.y;
}

void ShapeLayout::onLateFrame() {
  if (changed()) apply();
}

void ShapeLayout::apply() {
  // Noted before `arrange` runs, so the next late frame finds nothing changed and stays idle.
  lastExtent_ = extentOf(*this);
  lastSafe_[0] = Screen::safeLeft;
  lastSafe_[1] = Screen::safeRight;
  lastSafe_[2] = Screen::safeTop;
  lastSafe_[3] = Screen::safeBottom;
  if (arrange) arrange(lastExtent_);
}
