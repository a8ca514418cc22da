/*
 * Finds the rectangle that places a graphic, on its own object.
 */
#include "core/ui/UiGraphic.h"

#include "core/scene/SceneObject.h"
#include "core/ui/UiRect.h"

UiRect* UiGraphic::rectTransform() const { return object().get<UiRect>(); }
