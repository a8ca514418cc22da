/*
 * Synthesises vehicle sounds as sample buffers: motors, starter, skid, reverse beeper and horn.
 * The running motors share engine(), which turns an EngineVoice into a loop of filtered exhaust
 * pulses; cruising and reversing then add their own layer to the finished loop. Tones in the loops
 * go through loopable() so that they complete whole cycles in the clip, and noise is covered by
 * rendering a tail for crossfadeLoop. The starter and the horn are one-shots, closed with
 * fadeEdges.
 */
#include <algorithm>
#include <cmath>

#include "content/sounds/Biquad.h"
#include "content/sounds/SoundRecipes.h"
#include "content/sounds/SynthNoise.h"
#include "content/sounds/SynthTools.h"

using namespace synth;

namespace {

struct EngineVoice {
  float firingHz;     // exhaust pulses per second
  float decay;        // how sharp each pulse is
  float roughness;    // noise riding on the pulses
  float brightness;   // Hz of the exhaust's low pass
  float whine;        // level of a gear and fan whine
  unsigned seed;
};

// Exhaust pulses at the firing rate with an uneven cylinder every other beat, roughened
// by noise and muffled; frequencies fit whole cycles so the loop has no seam.
std::vector<float> engine(float seconds, const EngineVoice& v) {
  const std::size_t n = frames(seconds);
  const float runOn = 0.15f;
  std::vector<float> x(n + frames(runOn));
  // Strong and weak beats alternate, so the pattern repeats every two beats. Fitting half the rate
  // and doubling it gives an even number of beats; an odd number would put two strong ones
  // together at the seam.
  const double f = loopable(v.firingHz / 2.0f, seconds) * 2.0;
  const double whineHz = loopable(v.firingHz * 7.0f, seconds);
  SynthNoise noise(v.seed);
  Biquad muffler(Biquad::Shape::LowPass, v.brightness, 0.9f, kRate);
  Biquad body(Biquad::Shape::BandPass, v.firingHz * 3.0f, 1.5f, kRate);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double beats = f * t;
    const double phase = beats - std::floor(beats);
    const bool odd = static_cast<long>(beats) % 2 == 1;
    // The decay runs over the beat's phase, not over seconds, so a pulse keeps its shape relative
    // to the beat at any firing rate.
    const float pulse = static_cast<float>(std::exp(-phase * v.decay)) * (odd ? 0.8f : 1.0f);
    // Taking off 0.2 roughly centres the pulse train, whose mean is near 0.18 for a decay of 5.
    // The noise is multiplied by the pulse, so it bursts with each firing and dies between them.
    float s = pulse - 0.2f + v.roughness * pulse * noise.white();
    s += 0.35f * static_cast<float>(std::sin(kTwoPi * f * 0.5 * t));
    s = muffler.process(s) + 0.3f * body.process(s);
    // Added after the filters, so the voice's brightness does not touch the whine.
    s += v.whine * static_cast<float>(std::sin(kTwoPi * whineHz * t));
    x[i] = std::tanh(1.6f * s);
  }
  crossfadeLoop(x, n, true);
  return x;
}

}  // namespace

namespace recipes {

std::vector<float> engineIdle(float seconds) { return engine(seconds, {30.0f, 7.0f, 0.35f, 420.0f, 0.0f, 11}); }

std::vector<float> enginePulling(float seconds) { return engine(seconds, {52.0f, 5.0f, 0.7f, 1300.0f, 0.02f, 12}); }

std::vector<float> engineCruising(float seconds) {
  std::vector<float> x = engine(seconds, {78.0f, 4.0f, 0.45f, 1900.0f, 0.04f, 13});
  // Wind and tyre roar under the motor.
  const std::size_t n = x.size();
  // The motor has already been made into a loop, so the roar gets its own tail and crossfade
  // before the two are summed.
  std::vector<float> roar(n + frames(0.15f));
  SynthNoise noise(14);
  Biquad band(Biquad::Shape::BandPass, 500.0f, 0.6f, kRate);
  for (float& s : roar) s = band.process(noise.pink());
  crossfadeLoop(roar, n);
  for (std::size_t i = 0; i < n; ++i) x[i] += 0.5f * roar[i];
  return x;
}

std::vector<float> engineStart(float seconds) {
  const std::size_t n = frames(seconds);
  std::vector<float> x(n);
  SynthNoise noise(15);
  Biquad muffler(Biquad::Shape::LowPass, 700.0f, 0.8f, kRate);
  const float crank = 0.55f;  // seconds of starter motor before the engine catches
  // Shared by both branches, so the phase runs on without a jump when the engine catches.
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = secondsAt(i);
    float s;
    if (t < crank) {
      // Starter: a whirr with slow compression beats.
      const float beat = 0.5f + 0.5f * std::sin(2.0f * 3.14159f * 9.0f * t);
      phase += 180.0 / kRate;
      s = 0.4f * beat * saw(phase - std::floor(phase), 180.0 / kRate) + 0.2f * beat * noise.white();
    } else {
      // Catch: firing that revs up and settles toward idle.
      const float k = t - crank;
      // The rate starts at 30 Hz, climbs to about 52 Hz at 0.15 s after the catch, then falls
      // back: one second in it is about 30.7 Hz, close to the idle's 30.
      const double hz = 30.0 + 40.0 * std::exp(-k * 4.0) * (k < 0.15f ? k / 0.15 : 1.0);
      phase += hz / kRate;
      const double p = phase - std::floor(phase);
      const float pulse = static_cast<float>(std::exp(-p * 6.0));
      s = pulse - 0.2f + 0.5f * pulse * noise.white();
    }
    // One muffler runs through both parts, which smooths the switch from starter to firing.
    x[i] = std::tanh(1.5f * muffler.process(s));
  }
  fadeEdges(x, 0.01f, 0.2f);
  return x;
}

std::vector<float> reverseWhine(float seconds) {
  const std::size_t n = frames(seconds);
  std::vector<float> x = engine(seconds, {34.0f, 6.0f, 0.3f, 500.0f, 0.0f, 16});
  // Straight-cut reverse gears whine well above the motor.
  const double hz = loopable(620.0f, seconds);
  // Both tones fit whole cycles, so they can be laid over the finished loop without another
  // crossfade.
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    x[i] = 0.55f * x[i] + 0.3f * static_cast<float>(std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t));
  }
  return x;
}

std::vector<float> skid(float seconds) {
  const std::size_t n = frames(seconds);
  std::vector<float> x(n + frames(0.2f));
  SynthNoise noise(17);
  Biquad squeal(Biquad::Shape::BandPass, 1700.0f, 9.0f, kRate);
  Biquad scrub(Biquad::Shape::BandPass, 600.0f, 1.2f, kRate);
  const double hz = loopable(1150.0f, seconds);
  // The phase below divides its 40 by this rate, which makes the pitch swing 40 Hz each way,
  // roughly 1110 to 1190 Hz, however the wobble is rounded.
  const double wobbleHz = loopable(6.0f, seconds);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Rubber stick-slip: a squeal tone that wavers, over scrubbing noise.
    const double phase = kTwoPi * hz * t + (40.0 / wobbleHz) * std::sin(kTwoPi * wobbleHz * t);
    const float tone = static_cast<float>(std::sin(phase) + 0.25 * std::sin(2.0 * phase));
    // Drawn once so that squeal and scrub filter the same noise.
    const float w = noise.white();
    x[i] = 0.45f * tone + 2.5f * squeal.process(w) + 0.4f * scrub.process(w);
  }
  crossfadeLoop(x, n);
  return x;
}

std::vector<float> reverseBeeper(float seconds) {
  const std::size_t n = frames(seconds);
  std::vector<float> x(n);
  // The second half stays at zero, so a repeated clip beeps and pauses equally: one second gives
  // half a second of each.
  const std::size_t on = n / 2;
  const std::size_t ramp = frames(0.005f);
  for (std::size_t i = 0; i < on; ++i) {
    const double t = static_cast<double>(i) / kRate;
    float env = 1.0f;
    // Linear 5 ms ramps at both ends keep the beep from clicking.
    if (i < ramp) env = static_cast<float>(i) / ramp;
    if (on - i < ramp) env = static_cast<float>(on - i) / ramp;
    x[i] = env * static_cast<float>(std::sin(kTwoPi * 1000.0 * t) + 0.2 * std::sin(kTwoPi * 3000.0 * t));
  }
  return x;
}

std::vector<float> horn(float seconds, float lowHz, float highHz, float growl) {
  const std::size_t n = frames(seconds);
  std::vector<float> x(n);
  Biquad trumpet(Biquad::Shape::BandPass, 1400.0f, 0.8f, kRate);
  Biquad body(Biquad::Shape::LowPass, 3000.0f, 0.7f, kRate);
  double a = 0, b = 0;
  for (std::size_t i = 0; i < n; ++i) {
    a += lowHz / kRate;
    b += highHz / kRate;
    // Wrapping at each step keeps the phase passed to saw() between 0 and 1.
    a -= std::floor(a);
    b -= std::floor(b);
    const float s = saw(a, lowHz / kRate) + saw(b, highHz / kRate);
    // Growl sets how hard the summed notes are driven into the clipping: 0.1 gives a gain of 1.3,
    // and 1 gives 4.
    const float shaped = std::tanh((1.0f + growl * 3.0f) * s);
    x[i] = body.process(0.6f * shaped + 1.2f * trumpet.process(shaped));
  }
  fadeEdges(x, 0.015f, 0.06f);
  return x;
}

}  // namespace recipes
