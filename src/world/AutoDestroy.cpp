/*
 * Adds up frame time while enabled, then hides or destroys the object; a hidden one needs rearm()
 * before reuse, or it hides again at once.
 */
#include "world/AutoDestroy.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

void AutoDestroy::onFrame() {
  time_ += Time::deltaTime();
  if (time_ <= limt) return;
  if (hideOnly) object().setActive(false);
  else scene().destroy(object());
}

void AutoDestroy::rearm() {
  time_ = 0.0f;
  setEnabled(false);
}
