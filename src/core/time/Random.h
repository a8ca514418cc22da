#pragma once
#include <array>
#include <cstdint>

// The game's one random generator. Draws include both ends: range(0, 2) gives 0, 1 or 2
// and range(0.0f, 1.0f) can give exactly 0 or 1. Seeded at start so a run is repeatable.
class Random {
 public:
  static void seed(std::uint64_t s);
  static int range(int lo, int hi);
  static float range(float lo, float hi);
  static float value();  // 0..1
  static std::uint64_t next();
  // Where the sequence stands, for a hash of the whole run.
  static std::array<std::uint64_t, 4> state() { return {state_[0], state_[1], state_[2], state_[3]}; }

 private:
  static inline std::uint64_t state_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                           0x2545F4914F6CDD1Dull};
};
