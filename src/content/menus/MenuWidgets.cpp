/*
 * Builds menu widgets out of plain scene objects: each function creates a child of the object it
 * is given, adds a rect and visuals, and returns the part the caller still has to fill in or wire
 * up. The box and label functions are the base that button and row are made from. The slider,
 * toggle and dropdown then go inside a row, placed by two local helpers that agree on where its
 * right half lies. Decorative images give up raycastTarget, so pointer hits reach the object that
 * carries the widget.
 */
#include "content/menus/MenuWidgets.h"

#include <algorithm>

#include "core/scene/Scene.h"
#include "core/ui/LocalizedText.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiText.h"
#include "core/ui/UiToggle.h"

namespace {
constexpr float RowHeight = 64.0f;
constexpr float RowGap = 6.0f;
constexpr float RowInset = 30.0f;  // from each side of the list
}  // namespace

namespace MenuWidgets {

SceneObject& box(Scene& scene, SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                 Rgba color, Vec2 pivot) {
  SceneObject& o = scene.create(name, &parent);
  o.add<UiRect>().place(anchor, position, size, pivot);
  auto& image = o.add<UiImage>();
  image.color = color;
  image.raycastTarget = false;
  return o;
}

UiText& label(Scene& scene, SceneObject& parent, const std::string& textOrKey, bool localized, float size, Rgba color,
              bool centred) {
  SceneObject& o = scene.create("Label", &parent);
  o.add<UiRect>().stretch({0, 0}, {1, 1}, {centred ? 0.0f : 24.0f, 0});
  auto& t = o.add<UiText>();
  t.fontSize = size;
  t.color = color;
  t.alignment = centred ? UiTextAnchor::MiddleCenter : UiTextAnchor::MiddleLeft;
  t.wrap = false;
  // A localized label stores only its key here and leaves the text to LocalizedText; otherwise the
  // string is shown as it is.
  if (localized)
    o.add<LocalizedText>().key = textOrKey;
  else
    t.text = textOrKey;
  return t;
}

UiButton& button(Scene& scene, SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                 const std::string& key, Component* target, const char* operation, Rgba color) {
  SceneObject& b = box(scene, parent, name, anchor, position, size, color);
  // A box ignores the pointer by default, so a button has to turn its own image back into a hit
  // target.
  b.get<UiImage>()->raycastTarget = true;
  // Text on a bright button is dark, on a dark one light.
  const bool bright = color.r + color.g + color.b > 1.8f;
  // The font is 42% of the button's height, capped at 56: a height of 100 gives 42, a height of
  // 200 would give 84 and gets 56. Accent sums to 1.86 and so takes dark text, while Button sums
  // to 0.64 and takes light.
  label(scene, b, key, true, std::min(size.y * 0.42f, 56.0f), bright ? Rgba{0.08f, 0.08f, 0.1f, 1} : MenuLook::Text);
  auto& button = b.add<UiButton>();
  // With a null target the operation is still stored, so a caller can set the target later.
  if (target) button.target = target;
  button.operation = operation;
  return button;
}

SceneObject& row(Scene& scene, SceneObject& list, const char* name, int index, const std::string& key) {
  // Rows hang down from the list's top edge in steps of 70 units: index 0 is at 0, index 3 at
  // -210.
  const float y = -index * (RowHeight + RowGap);
  // As wide as the list, so a narrower panel on a squarer screen keeps its rows inside.
  SceneObject& r = box(scene, list, name, {0.5f, 1}, {0, y}, {0, RowHeight}, MenuLook::Row, {0.5f, 1});
  UiRect& rect = *r.get<UiRect>();
  // The box was placed with zero width at a single anchor point. Spreading the anchors across the
  // list makes sizeDelta relative to its width, so a 900 wide list gives an 840 wide row. The
  // offset y and the top pivot remain as placed.
  rect.anchorMin = {0, 1};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {-2 * RowInset, RowHeight};
  SceneObject& caption = scene.create("Caption", &r);
  caption.add<UiRect>().stretch({0, 0}, {0.45f, 1});
  label(scene, caption, key, true, 34, MenuLook::Text, false);
  return r;
}

namespace {
// The fixed-size control is centred at 0.73, the middle of the 0.5 to 0.96 span that wideControl
// fills, so toggles line up with sliders and lists.
SceneObject& control(Scene& scene, SceneObject& row, const char* name, Vec2 size) {
  SceneObject& o = scene.create(name, &row);
  o.add<UiRect>().place({0.73f, 0.5f}, {0, 0}, size);
  return o;
}

// A slider or list fills the right half of its row, whatever the row's width.
SceneObject& wideControl(Scene& scene, SceneObject& row, const char* name, float height) {
  SceneObject& o = scene.create(name, &row);
  UiRect& r = o.add<UiRect>();
  r.anchorMin = {0.5f, 0.5f};
  r.anchorMax = {0.96f, 0.5f};
  r.sizeDelta = {0, height};
  return o;
}
}  // namespace

UiSlider& slider(Scene& scene, SceneObject& row, const char* name, float min, float max, bool whole) {
  SceneObject& track = wideControl(scene, row, name, 22);
  track.add<UiImage>().color = MenuLook::Track;
  SceneObject& fill = scene.create("Fill", &track);
  fill.add<UiRect>().stretch();
  auto& fillImage = fill.add<UiImage>();
  fillImage.color = MenuLook::Accent;
  // Neither the fill nor the handle takes hits, so a press on the knob still lands on the track,
  // which holds the UiSlider.
  fillImage.raycastTarget = false;
  SceneObject& handle = scene.create("Handle", &track);
  handle.add<UiRect>().place({0, 0.5f}, {0, 0}, {44, 44});
  auto& knob = handle.add<UiImage>();
  knob.sprite = UiSprite::Disc;
  knob.color = MenuLook::Text;
  knob.raycastTarget = false;
  auto& s = track.add<UiSlider>();
  s.minValue = min;
  s.maxValue = max;
  s.wholeNumbers = whole;
  s.fillRect = fill.get<UiRect>();
  s.handleRect = handle.get<UiRect>();
  return s;
}

UiToggle& toggle(Scene& scene, SceneObject& row, const char* name) {
  SceneObject& t = control(scene, row, name, {54, 54});
  t.add<UiImage>().color = MenuLook::Track;
  SceneObject& check = scene.create("Check", &t);
  check.add<UiRect>().stretch({0, 0}, {1, 1}, {12, 12});
  auto& mark = check.add<UiImage>();
  mark.color = MenuLook::Accent;
  mark.raycastTarget = false;
  auto& toggle = t.add<UiToggle>();
  toggle.graphic = &check;
  return toggle;
}

UiDropdown& dropdown(Scene& scene, SceneObject& row, const char* name, std::vector<std::string> options) {
  SceneObject& d = wideControl(scene, row, name, 54);
  d.add<UiImage>().color = MenuLook::Track;
  SceneObject& caption = scene.create("Caption", &d);
  caption.add<UiRect>().stretch({0, 0}, {1, 1}, {20, 0});
  auto& text = caption.add<UiText>();
  text.fontSize = 34;
  text.color = MenuLook::Text;
  text.alignment = UiTextAnchor::MiddleLeft;
  text.wrap = false;
  auto& drop = d.add<UiDropdown>();
  drop.options = std::move(options);
  drop.captionText = &text;
  drop.itemFontSize = 34;
  return drop;
}

}  // namespace MenuWidgets
