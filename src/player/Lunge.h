#pragma once

class SceneObject;

// The forward push of an attack state, shared by the combo and the damage hooks.
namespace Lunge {

// The first visit remembers the designer's force; later visits start again from it, and
// a negative designer force acts as none.
inline void restore(float& force, float& zeroForce) {
  if (force > zeroForce) zeroForce = force;
  force = zeroForce;
}

// Moves the player's mover along `along`'s forward axis by the force and down by 10 m/s,
// then wears the force down by twice itself per second.
void step(const SceneObject& along, float& force);

}  // namespace Lunge
