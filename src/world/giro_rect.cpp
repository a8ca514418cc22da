/*
 * Scales the width stored at start by the absolute cosine of a running angle: 60 degrees gives
 * half, 90 almost nothing, 180 full again.
 */
#include "world/giro_rect.h"

#include <cmath>

#include "core/math/Mathf.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "core/ui/UiRect.h"

void giro_rect::onStart() {
  rect_ = object().get<UiRect>();
  if (rect_) width_ = rect_->sizeDelta.x;
}

void giro_rect::onFrame() {
  if (!rect_) return;
  angle_ = Mathf::wrap360(angle_ + vel * Time::deltaTime());
  rect_->sizeDelta.x = width_ * std::fabs(std::cos(angle_ * Mathf::Deg2Rad));
}
