/*
 * Brings its one pooled enemy out here when the spot comes into the camera's view, then waits
 * until that copy is put away.
 */
#include "pedestrians/EnemyPost.h"

#include <cmath>

#include "core/math/Geometry.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/Enemy.h"

void EnemyPost::onCreate() { enemy_ = Enemy::reusable(scene(), enemyTemplate, enemyName); }

void EnemyPost::onStart() { camera_ = scene().mainCamera(); }

SceneObject* EnemyPost::current() const {
  return enemy_ && enemy_->object().activeSelf() ? &enemy_->object() : nullptr;
}

void EnemyPost::onFrame() {
  if (!enemy_ || current()) return;
  const bool seen = inSight();
  // With the enemy away, one frame out of sight re-arms the post; otherwise a corpse removed in
  // full view would be replaced at once.
  if (!armed_) {
    armed_ = !seen;
    return;
  }
  if (seen) bring();
}

bool EnemyPost::inSight() const {
  const Vec3 at = object().position();
  if (Vec3::distance(at, camera_->position()) >= range) return false;
  return std::fabs(signedYawDifference(camera_->position(), camera_->eulerAngles().y, at)) < viewCone;
}

void EnemyPost::bring() {
  enemy_->comeOut(object().position(), object().rotation());
  armed_ = false;
}
