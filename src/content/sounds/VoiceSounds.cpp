/*
 * Makes a voice by sending a buzzing sawtooth with some noise through three parallel resonances,
 * then adding breath. Pitch and loudness follow k, the fraction of the clip played, so a longer
 * cry stretches the same gesture.
 */
#include <cmath>

#include "content/sounds/Biquad.h"
#include "content/sounds/SoundRecipes.h"
#include "content/sounds/SynthNoise.h"
#include "content/sounds/SynthTools.h"

using namespace synth;

namespace recipes {

std::vector<float> cry(float seconds, float startHz, float endHz, bool open, unsigned seed) {
  const std::size_t n = frames(seconds);
  std::vector<float> x(n);
  SynthNoise noise(seed);
  // Formants of an open "ah" or a rounder "oh".
  const float f1 = open ? 820.0f : 520.0f, f2 = open ? 1250.0f : 900.0f, f3 = open ? 2900.0f : 2500.0f;
  Biquad a(Biquad::Shape::BandPass, f1, 6.0f, kRate);
  Biquad b(Biquad::Shape::BandPass, f2, 8.0f, kRate);
  Biquad c(Biquad::Shape::BandPass, f3, 10.0f, kRate);
  Biquad breath(Biquad::Shape::BandPass, 1800.0f, 1.0f, kRate);
  double phase = 0;
  float jitter = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    // The pitch glides with a strained vibrato and a little roughness.
    jitter = 0.995f * jitter + 0.005f * noise.white();
    // An open cry reaches endHz at k = 0.3125, is back at startHz by 0.625 and stays there: 330 to
    // 520 to 330 Hz. Otherwise the pitch slides straight across, as from 260 to 120 Hz.
    const float shape = open ? std::sin(3.14159f * std::fmin(k * 1.6f, 1.0f)) : k;
    const double hz = (startHz + (endHz - startHz) * shape) * (1.0 + 0.03 * std::sin(kTwoPi * 6.5 * k * seconds) + 0.6 * jitter);
    const double dt = hz / kRate;
    phase += dt;
    phase -= std::floor(phase);
    const float source = saw(phase, dt) + 0.15f * noise.white();
    float s = 1.0f * a.process(source) + 0.7f * b.process(source) + 0.35f * c.process(source);
    s += 0.08f * breath.process(noise.white());
    // Swells in, holds, trails off.
    const float env = std::fmin(k * 12.0f, 1.0f) * (k < 0.6f ? 1.0f : std::exp(-(k - 0.6f) * 6.0f));
    // tanh bounds the voice before the envelope, so loud peaks are rounded off. The envelope is
    // still near 0.09 at the end, and fadeEdges() takes it to zero.
    x[i] = env * std::tanh(2.0f * s);
  }
  fadeEdges(x, 0.01f, 0.05f);
  return x;
}

}  // namespace recipes
