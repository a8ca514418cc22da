/*
 * While no enemy of its own exists, tests the camera's distance and heading each frame and spawns
 * one on sight if armed.
 */
#include "pedestrians/EnemyPost.h"

#include <cmath>

#include "core/Resources.h"
#include "core/math/Geometry.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

void EnemyPost::onStart() { camera_ = scene().mainCamera(); }

void EnemyPost::onFrame() {
  if (enemy_) return;
  const bool seen = inSight();
  if (!armed_) {
    // bring() disarms the post; one unseen frame rearms it, so the next enemy comes a frame later
    // at the soonest.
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
  enemy_ = Resources::instantiate(enemyTemplate, scene(), object().position(), object().rotation());
  enemy_->name = enemyName;
  armed_ = false;
}
