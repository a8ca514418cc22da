#pragma once
#include <cstdint>
#include <string>

class Scene;

// One number for the whole state of a run: every live object's place, rotation, active
// flag and velocity (its body's, its mover's or its agent's), in scene order, and the
// game's random state. Two runs that agree on it agree on the world, so determinism tests
// compare it instead of a handful of fields. Floats are hashed by their bits (with -0 as
// 0), so it is exact, and nothing in it depends on addresses or hash-map order.
class WorldHash {
 public:
  static std::uint64_t of(const Scene* scene);
  // The hash as 16 hex digits, the way the report shows it.
  static std::string text(std::uint64_t hash);
};
