/*
 * Lets a walking pedestrian pick a person entering its trigger volume as its enemy, subject to a
 * pause and a random draw, and drop them when they leave.
 */
#include "pedestrians/CampVision.h"

#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/IA.h"

void CampVision::onFrame() { timeCheck += Time::deltaTime(); }

void CampVision::onTriggerEnter(CollisionShape& other) {
  SceneObject& who = other.object();
  if (who.tag != "Body" && who.tag != "NPC") return;
  if (&who == &pai->object()) return;  // its own body is always in view
  timeCheck += Time::deltaTime();
  if (timeCheck > 5.0f && pai->Myemotion == IA::emotion::walking) {
    ale_ = Random::range(0, 100);
    if (ale_ > 30) pai->MyEnemy = &who;
    // Restarts the wait even when the draw fails, so ignoring one person also delays noticing the
    // next.
    timeCheck = 0.0f;
  }
}

void CampVision::onTriggerExit(CollisionShape& other) {
  // In any mood but walking the enemy is kept, even once out of view.
  if (!pai->MyEnemy || pai->Myemotion != IA::emotion::walking) return;
  if (&other.object() != pai->MyEnemy.get()) return;
  pai->MyEnemy = nullptr;
  timeCheck = 0.0f;
}
