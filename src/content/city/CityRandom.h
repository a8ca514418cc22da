/*
 * Expands one 64-bit seed through splitmix into four words of state, which next() then steps as
 * xoshiro256**. The other draws take one next() apiece, so adding or reordering a draw changes
 * what follows it.
 */
#pragma once
#include <cstdint>

// The city generator's own random numbers, so a seed always gives the same city
// whatever the game's generator has drawn before. Draws include both ends.
class CityRandom {
 public:
  explicit CityRandom(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& word : state_) word = splitmix(x);
  }

  std::uint64_t next() {
    std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }
  int range(int lo, int hi) {
    // Worked out in 64 bits, as hi - lo can overflow an int. range(2, 5) gives a span of 4 and so
    // 2 to 5; lo must not exceed hi.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
  }
  // Keeps the top 24 bits, which a float holds exactly; the largest, 16777215, divides to exactly
  // 1.
  float value() { return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1); }
  float range(float lo, float hi) { return lo + (hi - lo) * value(); }
  bool chance(float p) { return value() < p; }

 private:
  static std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t state_[4];
};
