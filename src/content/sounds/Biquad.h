/*
 * Filters a signal sample by sample: set() works out normalised coefficients, and process()
 * applies them to the last two inputs and outputs. That history belongs to the object, so each
 * signal needs its own filter, fed in order.
 */
#pragma once
#include <cmath>

// A second-order filter (the usual audio cookbook shapes) for the sound generators.
class Biquad {
 public:
  enum class Shape { LowPass, HighPass, BandPass };

  Biquad() = default;
  Biquad(Shape shape, float hz, float q, float sampleRate) { set(shape, hz, q, sampleRate); }

  void set(Shape shape, float hz, float q, float sampleRate) {
    // The cap keeps the corner below half the sample rate, where the formulas hold.
    const float w = 2.0f * 3.14159265f * std::fmin(hz, sampleRate * 0.45f) / sampleRate;
    const float cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    float b0 = 0, b1 = 0, b2 = 0;
    switch (shape) {
      case Shape::LowPass: b0 = b2 = (1 - cw) / 2; b1 = 1 - cw; break;
      case Shape::HighPass: b0 = b2 = (1 + cw) / 2; b1 = -(1 + cw); break;
      case Shape::BandPass: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    const float a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
  }

  float process(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  // Until set() is called, these defaults pass the input through unchanged.
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};
