#pragma once
#include "core/math/Rgba.h"
#include "core/ui/UiComponent.h"

struct UiDrawContext;
class UiRect;

// Something the canvas draws inside its object's rectangle. Graphics are what touches
// hit; the touch then goes to the behaviour on the nearest object up the hierarchy.
class UiGraphic : public UiComponent {
 public:
  Rgba color{1, 1, 1, 1};
  bool raycastTarget = true;  // takes touches (even when fully transparent)

  virtual void emit(UiDrawContext& ctx) const = 0;
  UiRect* rectTransform() const;
};
