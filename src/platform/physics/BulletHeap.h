#pragma once

// Bullet's memory, kept for reuse: a block Bullet frees (a broadphase node, a contact
// algorithm, a compound rebuilt, an array grown) goes on a list of its size and is handed
// back at the next request of that size, so a steady step, a pooled car coming back and a
// ragdoll switching on allocate nothing once the city has run a while. Installed once,
// before the first physics world; blocks are never returned to the system.
class BulletHeap {
 public:
  static void install();
  // Requests that the lists could not answer, for tests and benchmarks.
  static long fresh();
};
