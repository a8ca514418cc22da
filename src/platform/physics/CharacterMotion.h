#pragma once
// Characters moved by hand through the world: a capsule swept along the move, stepping up
// kerbs, sliding along walls and standing on what is walkable.
#include "core/physics/CharacterMover.h"

struct MoverEntry;
struct PhysicsWorld;

class CharacterMotion {
 public:
  explicit CharacterMotion(PhysicsWorld& w);

  void sync(MoverEntry& e);    // the capsule where its object stands, in or out of the world
  void remove(MoverEntry& e);  // out of the world
  CollisionFlags move(CharacterMover& m, const Vec3& displacement);

 private:
  PhysicsWorld& world_;
};
