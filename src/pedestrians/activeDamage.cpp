#include "pedestrians/activeDamage.h"

#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "pedestrians/Enemy.h"
#include "pedestrians/IA.h"

void activeDamage::onStateEnter(SceneObject&, AnimController&, const AnimStateInfo&) { atv_ = true; }

void activeDamage::onStateUpdate(SceneObject& animated, AnimController&, const AnimStateInfo&) {
  time_ += Time::deltaTime();
  if (time_ <= time_max || !atv_) return;
  if (IA* ia = animated.get<IA>()) ia->Attack(Type);
  if (Enemy* enemy = animated.get<Enemy>()) enemy->Attack(Type);
  atv_ = false;
}

// The clock runs on only from the exit, so each visit of the state strikes once.
void activeDamage::onStateExit(SceneObject&, AnimController&, const AnimStateInfo&) {
  time_ = 0.0f;
  atv_ = true;
}
