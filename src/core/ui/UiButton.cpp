/*
 * Runs a button's function and then its named operation, on a direct call or on a release over the
 * button.
 */
#include "core/ui/UiButton.h"

#include <cstdio>

#include "core/scene/SceneObject.h"
#include "core/ui/PointerEvent.h"
#include "core/ui/UiRect.h"

void UiButton::click() {
  if (!interactable) return;
  if (onClick) onClick();
  if (operation.empty()) return;
  bool answered = target ? target->callOperation(operation) : object().sendMessage(operation);
  if (!answered)
    std::fprintf(stderr, "boulevard: button \"%s\" is bound to \"%s\", which nothing answers\n", object().name.c_str(),
                 operation.c_str());
}

void UiButton::onRelease(const PointerEvent& e) {
  const UiRect* r = object().get<UiRect>();
  // A finger that slid off before lifting does not click.
  if (r && r->containsScreenPoint(e.position)) click();
}
