/*
 * Pushes the shared Player::CC, whichever object lends the axes; without a mover the force is not
 * worn down.
 */
#include "player/Lunge.h"

#include "core/physics/CharacterMover.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "player/Player.h"

void Lunge::step(const SceneObject& along, float& force) {
  const float dt = Time::deltaTime();
  if (!Player::CC) return;
  Player::CC->move(along.forward() * (force * dt) + along.up() * (-10.0f * dt));
  // At 0.02 s a force of 3 drops to 2.88; left to fade out, it carries the player about 1.5 m.
  if (force > 0.0f) force -= 2.0f * force * dt;
}
