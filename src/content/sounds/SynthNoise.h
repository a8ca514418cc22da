#pragma once
#include <cstdint>

// Seeded noise for the sound generators. Its own generator, so making a sound never
// moves the game's random sequence.
class SynthNoise {
 public:
  explicit SynthNoise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}

  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [0, 1).
  float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
  // White noise in -1..1.
  float white() { return uniform() * 2.0f - 1.0f; }
  // Pink-ish noise (Paul Kellet's three-pole filter), about -1..1.
  float pink() {
    float w = white();
    b0_ = 0.99765f * b0_ + w * 0.0990460f;
    b1_ = 0.96300f * b1_ + w * 0.2965164f;
    b2_ = 0.57000f * b2_ + w * 1.0526913f;
    return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.25f;
  }
  // Brown noise: a leaky walk, about -1..1.
  float brown() {
    brown_ = 0.995f * brown_ + 0.06f * white();
    return brown_ * 1.6f;
  }

 private:
  std::uint32_t state_;
  float b0_ = 0, b1_ = 0, b2_ = 0, brown_ = 0;
};
