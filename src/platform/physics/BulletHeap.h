#pragma once
#include <cstddef>

// Bullet's memory, kept for reuse: a block Bullet frees (a broadphase node, a contact
// algorithm, a compound rebuilt, an array grown) goes on a list of its size and is handed
// back at the next request of that size. An empty list is filled with a slab of blocks at
// once, as many as a share of those of its size in use, and `stockUp` gives every size in
// use a reserve after the city has loaded: a steady step, a pooled car coming back, a new
// pair of colliders and a ragdoll switching on then take no memory from the system.
// Installed once, before the first physics world; blocks are never returned to the system.
class BulletHeap {
 public:
  static void install();
  // What Bullet calls for its memory.
  static void* take(std::size_t bytes);
  static void give(void* block);
  // Spare blocks for each size in use, half as many again as are in use (at least a few
  // dozen of the small sizes), so what the game does next finds them ready.
  static void stockUp();
  // Requests the system answered (a slab, or a block too big for the lists), for tests
  // and benchmarks.
  static long fresh();
};
