/*
 * Opens, draws and resolves touches on a dropdown's list of options. show() enters the dropdown in
 * a static register of open lists, through which drawing and touch routing find it, and hide()
 * takes it out. Drawing and hit testing share itemScreenRect(), so entries are touched where they
 * are seen. A press records where it landed, and the release uses that to open, pick or close.
 */
#include "core/ui/UiDropdown.h"

#include <algorithm>

#include "core/math/Mathf.h"
#include "core/scene/SceneObject.h"
#include "core/ui/PointerEvent.h"
#include "core/ui/UiDrawContext.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"

void UiDropdown::show() {
  if (open_ || !interactable || options.empty()) return;
  open_ = true;
  openLists_.push_back(Ref<UiDropdown>(this));
}

void UiDropdown::hide() {
  open_ = false;
  // Removes this dropdown and sweeps out dead references on the way.
  std::erase_if(openLists_, [this](const Ref<UiDropdown>& d) { return !d.valid() || d.get() == this; });
}

bool UiDropdown::inScene(const Scene& scene) const { return &object().scene() == &scene; }

void UiDropdown::setValue(int index) {
  if (options.empty()) return;
  index = Mathf::clamp(index, 0, static_cast<int>(options.size()) - 1);
  if (index == value) return;
  value = index;
  syncVisuals();
  if (onValueChanged) onValueChanged(value);
}

void UiDropdown::pick(int index) {
  // Closed before the value changes, so onValueChanged runs with the list already shut and may
  // open it again.
  hide();
  setValue(index);
}

UiBox UiDropdown::itemScreenRect(int index) const {
  const UiRect* r = object().get<UiRect>();
  if (!r) return {};
  UiBox box = r->screenRect();
  float h = itemHeight * r->scaleFactor();
  float listHeight = h * static_cast<float>(options.size());
  // Under the box, or over it when the screen ends first.
  float listTop = box.min.y - listHeight >= 0.0f ? box.min.y : box.max.y + listHeight;
  // Entry 0 is at the top. With 64-pixel entries, three options and a box from 100 to 160, the
  // list needs 192 pixels and goes above: listTop is 352, and entry 2 spans 160 to 224, resting on
  // the box.
  float top = listTop - h * static_cast<float>(index);
  return {{box.min.x, top - h}, {box.max.x, top}};
}

int UiDropdown::itemAtScreenPoint(Vec2 screenPoint) const {
  if (!open_) return -1;
  for (int i = 0; i < static_cast<int>(options.size()); ++i)
    if (itemScreenRect(i).contains(screenPoint)) return i;
  return -1;
}

void UiDropdown::syncVisuals() {
  if (UiText* caption = captionText.get(); caption && value >= 0 && value < static_cast<int>(options.size()))
    caption->text = options[static_cast<std::size_t>(value)];
}

void UiDropdown::emitList(UiDrawContext& ctx) const {
  const UiRect* r = object().get<UiRect>();
  if (!r || options.empty()) return;
  float inset = 16.0f * r->scaleFactor();
  itemLayouts_.resize(options.size());
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    UiBox item = itemScreenRect(i);
    UiQuad q;
    q.min = item.min;
    q.max = item.max;
    q.color = i == value ? chosenColor : listColor;
    ctx.list.quads.push_back(q);
    // Without a font the entry backgrounds are still drawn.
    if (!ctx.font) continue;
    UiBox textBox{{item.min.x + inset, item.min.y}, {item.max.x - inset, item.max.y}};
    itemLayouts_[static_cast<std::size_t>(i)].appendQuads(options[static_cast<std::size_t>(i)], *ctx.font, itemFontSize * r->scaleFactor(), textBox,
                              UiTextAnchor::MiddleLeft, 1.0f, false, itemTextColor, ctx.list.quads);
  }
}

void UiDropdown::onPress(const PointerEvent& e) { pressedItem_ = open_ ? itemAtScreenPoint(e.position) : -2; }

void UiDropdown::onRelease(const PointerEvent& e) {
  if (!open_) {
    const UiRect* r = object().get<UiRect>();
    // If the list was closed between press and release, pressedItem_ is not -2 and this release
    // does not reopen it.
    if (pressedItem_ == -2 && r && r->containsScreenPoint(e.position)) show();
    return;
  }
  int item = itemAtScreenPoint(e.position);
  // A press outside closes the list wherever the finger lifts; sliding from one entry to another
  // picks nothing and leaves it open.
  if (pressedItem_ == -1) {
    hide();
  } else if (item >= 0 && item == pressedItem_) {
    pick(item);
  }
}
