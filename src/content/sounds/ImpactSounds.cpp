/*
 * Builds blows and crashes by adding short decaying layers into one buffer: thumps that drop in
 * pitch, filtered noise and struck partials. Each recipe seeds its own noise generator and passes
 * it by reference to the helpers, so adding or moving a call changes the random values drawn after
 * it. Layers may sum past 1, since GameSounds::make() scales the result. The edge fades come last,
 * to bring both ends to zero.
 */
#include <algorithm>
#include <cmath>

#include "content/sounds/Biquad.h"
#include "content/sounds/SoundRecipes.h"
#include "content/sounds/SynthNoise.h"
#include "content/sounds/SynthTools.h"

using namespace synth;

namespace {

// A body blow: a falling low thump with a slap of noise on top.
void addThump(std::vector<float>& x, std::size_t at, float fromHz, float toHz, float decay, float level,
              SynthNoise& noise, float slapHz) {
  Biquad slap(Biquad::Shape::LowPass, slapHz, 0.8f, kRate);
  double phase = 0;
  for (std::size_t i = at; i < x.size(); ++i) {
    const float t = secondsAt(i - at);
    // The pitch closes in on toHz within a few thirtieths of a second: a punch of weight 1 starts
    // at 160 Hz and is near 60 Hz after 0.1 s (55 + 105 * 0.05). Because it keeps moving, the
    // phase is summed step by step.
    const double hz = toHz + (fromHz - toHz) * std::exp(-t * 30.0f);
    phase += kTwoPi * hz / kRate;
    const float env = std::exp(-t * decay);
    const float click = std::exp(-t * 70.0f);
    x[i] += level * (env * static_cast<float>(std::sin(phase)) + 0.8f * click * slap.process(noise.white()));
  }
}

// Noise through a resonance, struck and decaying (a panel, a pole, a shard).
void addRing(std::vector<float>& x, std::size_t at, float hz, float q, float decay, float level, SynthNoise& noise) {
  Biquad ring(Biquad::Shape::BandPass, hz, q, kRate);
  // exp(-6.9) is about 0.001, so the ring ends once it has faded that far: 0.49 s at decay 14. A
  // start past the end gives length 0 instead of an unsigned wrap.
  const std::size_t len = std::min(frames(6.9f / decay), at < x.size() ? x.size() - at : 0);
  for (std::size_t i = 0; i < len; ++i) {
    const float env = std::exp(-secondsAt(i) * decay);
    x[at + i] += level * env * ring.process(noise.white()) * std::sqrt(q);
  }
}

void addBurst(std::vector<float>& x, std::size_t at, float decay, float level, float lowPassHz, SynthNoise& noise) {
  Biquad tone(Biquad::Shape::LowPass, lowPassHz, 0.7f, kRate);
  const std::size_t len = std::min(frames(6.9f / decay), at < x.size() ? x.size() - at : 0);
  for (std::size_t i = 0; i < len; ++i) x[at + i] += level * std::exp(-secondsAt(i) * decay) * tone.process(noise.white());
}

}  // namespace

namespace recipes {

std::vector<float> punch(float seconds, unsigned seed, float weight) {
  std::vector<float> x(frames(seconds));
  SynthNoise noise(seed);
  addThump(x, 0, 160.0f * weight, 55.0f * weight, 16.0f, 1.0f, noise, 2500.0f);
  fadeEdges(x, 0.001f, 0.03f);
  return x;
}

std::vector<float> kick(float seconds, unsigned seed) {
  std::vector<float> x(frames(seconds));
  SynthNoise noise(seed);
  // The swing's whoosh, then the heavier, duller blow.
  const std::size_t impact = frames(0.08f);
  Biquad air(Biquad::Shape::BandPass, 900.0f, 1.0f, kRate);
  // Needs a clip of at least 0.08 s, as impact alone bounds the loop. The squared ramp holds the
  // swing back until just before the hit: half way through it is at a quarter of full level.
  for (std::size_t i = 0; i < impact; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(impact);
    x[i] = 0.3f * k * k * air.process(noise.white());
  }
  addThump(x, impact, 120.0f, 45.0f, 12.0f, 1.0f, noise, 1500.0f);
  fadeEdges(x, 0.002f, 0.03f);
  return x;
}

std::vector<float> carCrash(float seconds, unsigned seed) {
  std::vector<float> x(frames(seconds));
  SynthNoise noise(seed);
  addThump(x, 0, 90.0f, 40.0f, 6.0f, 1.2f, noise, 3000.0f);
  addBurst(x, 0, 5.0f, 1.0f, 5000.0f, noise);
  // Panels ring at their own pitches, and loose parts land after the hit.
  for (int i = 0; i < 7; ++i)
    addRing(x, frames(noise.range(0.0f, 0.05f)), noise.range(300.0f, 2600.0f), 25.0f, noise.range(4.0f, 9.0f),
            0.5f, noise);
  for (int i = 0; i < 4; ++i) {
    // In a 1.5 s crash the parts land between 0.15 and 0.825 s, which leaves them time to ring
    // out. Burst and ring share one start so they sound like a single object.
    const std::size_t at = frames(noise.range(0.15f, seconds * 0.55f));
    addBurst(x, at, 18.0f, noise.range(0.3f, 0.6f), 3500.0f, noise);
    addRing(x, at, noise.range(800.0f, 3500.0f), 30.0f, 14.0f, 0.3f, noise);
  }
  fadeEdges(x, 0.001f, 0.1f);
  return x;
}

std::vector<float> glassBreak(float seconds, unsigned seed) {
  std::vector<float> x(frames(seconds));
  SynthNoise noise(seed);
  Biquad crack(Biquad::Shape::HighPass, 2000.0f, 0.7f, kRate);
  const std::size_t crackLen = frames(0.04f);
  for (std::size_t i = 0; i < crackLen && i < x.size(); ++i)
    x[i] += std::exp(-secondsAt(i) * 60.0f) * crack.process(noise.white());
  // Falling shards: bright pings, thick at first and thinning out.
  for (int i = 0; i < 45; ++i) {
    // Turns a uniform draw into an exponential delay: 0.5 gives about 0.12 s, and the largest
    // draws about 0.70 s. The factor 0.98 keeps the logarithm away from zero.
    const float t = -0.18f * std::log(1.0f - noise.uniform() * 0.98f);
    const std::size_t at = frames(std::min(t, seconds * 0.8f));
    const float hz = noise.range(2400.0f, 7500.0f);
    synth::addPartial(x, at, hz, noise.range(0.1f, 0.35f), noise.range(25.0f, 60.0f));
    synth::addPartial(x, at, hz * 1.58f, noise.range(0.05f, 0.15f), 70.0f);
  }
  Biquad tail(Biquad::Shape::HighPass, 4000.0f, 0.7f, kRate);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] += 0.15f * std::exp(-secondsAt(i) * 5.0f) * tail.process(noise.white());
  fadeEdges(x, 0.0005f, 0.1f);
  return x;
}

std::vector<float> poleCrash(float seconds, unsigned seed) {
  std::vector<float> x(frames(seconds));
  SynthNoise noise(seed);
  addBurst(x, 0, 25.0f, 0.8f, 4000.0f, noise);
  // A hollow steel pole: inharmonic bending modes.
  const float base = 190.0f;
  const float modes[] = {1.0f, 2.76f, 5.40f, 8.93f};
  // Higher modes start quieter and die sooner: the first has amplitude 0.5 and decay 3, the fourth
  // about 0.18 and 9.
  for (int i = 0; i < 4; ++i) synth::addPartial(x, 0, base * modes[i], 0.5f / (1.0f + i * 0.6f), 3.0f + i * 2.0f);
  addThump(x, frames(0.35f), 80.0f, 40.0f, 10.0f, 0.5f, noise, 2000.0f);  // it lands
  fadeEdges(x, 0.0005f, 0.1f);
  return x;
}

}  // namespace recipes
