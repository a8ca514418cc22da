/*
 * Adds up frame time and, at `seconds`, hands the object to EffectPool or destroys it.
 */
#include "player/EffectLife.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "player/EffectPool.h"

void EffectLife::onFrame() {
  age_ += Time::deltaTime();
  if (age_ < seconds) return;
  if (!EffectPool::putAway(object())) scene().destroy(object());
}
