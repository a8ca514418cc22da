/*
 * Flips the switch when the pointer is released inside its rectangle, matches the graphic to it
 * and then tells the listener; releasing outside changes nothing.
 */
#include "core/ui/UiToggle.h"

#include "core/scene/SceneObject.h"
#include "core/ui/PointerEvent.h"
#include "core/ui/UiRect.h"

void UiToggle::setOn(bool v) {
  if (v == on) return;
  on = v;
  syncVisuals();
  if (onValueChanged) onValueChanged(on);
}

void UiToggle::syncVisuals() {
  if (SceneObject* g = graphic.get(); g && g->activeSelf() != on) g->setActive(on);
}

void UiToggle::onRelease(const PointerEvent& e) {
  const UiRect* r = object().get<UiRect>();
  if (interactable && r && r->containsScreenPoint(e.position)) setOn(!on);
}
