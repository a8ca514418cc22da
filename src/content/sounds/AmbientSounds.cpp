/*
 * Synthesises street and weather sounds as sample buffers, by filtering noise and laying single
 * events over it. The street and rain beds are rendered longer than asked and handed to
 * crossfadeLoop with the wanted frame count, while thunder is a one-shot with faded edges. Within
 * a recipe one seeded noise source feeds both the event timing and the texture, so adding or
 * moving a draw changes what follows.
 */
#include <algorithm>
#include <cmath>

#include "content/sounds/Biquad.h"
#include "content/sounds/SoundRecipes.h"
#include "content/sounds/SynthNoise.h"
#include "content/sounds/SynthTools.h"

using namespace synth;

namespace {

// A bell curve that is 1 at the centre and about 0.37 one width away.
float bump(float t, float centre, float width) {
  const float d = (t - centre) / width;
  return std::exp(-d * d);
}

}  // namespace

namespace recipes {

std::vector<float> cityAmbience(float seconds) {
  const std::size_t n = frames(seconds);
  const float runOn = 1.0f;
  // The extra second gives crossfadeLoop material beyond frame n to blend with.
  std::vector<float> x(n + frames(runOn));
  const float total = seconds + runOn;
  SynthNoise noise(31);
  Biquad rumble(Biquad::Shape::LowPass, 250.0f, 0.7f, kRate);
  Biquad hiss(Biquad::Shape::BandPass, 2500.0f, 0.5f, kRate);
  Biquad passing(Biquad::Shape::BandPass, 650.0f, 0.9f, kRate);
  // Cars going by now and then: slow swells of tyre noise.
  struct Pass {
    float at, width, level;
  };
  std::vector<Pass> passes;
  for (float t = noise.range(0.5f, 2.0f); t < total; t += noise.range(2.5f, 5.0f))
    passes.push_back({t, noise.range(0.8f, 1.6f), noise.range(0.4f, 1.0f)});
  for (std::size_t i = 0; i < x.size(); ++i) {
    const float t = secondsAt(i);
    // Passes further than three widths away are skipped: the bell is down to about 0.0001 there,
    // so the cut makes no audible step.
    float swell = 0;
    for (const Pass& p : passes)
      if (std::fabs(t - p.at) < 3.0f * p.width) swell += p.level * bump(t, p.at, p.width);
    x[i] = 0.9f * rumble.process(noise.brown()) + 0.12f * hiss.process(noise.pink()) +
           0.6f * swell * passing.process(noise.white());
  }
  // A far horn or two and a few birds.
  for (float at : {seconds * 0.3f, seconds * 0.72f}) {
    const std::size_t start = frames(at);
    const std::vector<float> h = horn(0.35f, 400.0f, 500.0f, 0.1f);
    // Both bounds matter, since a horn starting near the end of a short clip would run past the
    // buffer.
    for (std::size_t i = 0; i < h.size() && start + i < x.size(); ++i) x[start + i] += 0.06f * h[i];
  }
  for (int i = 0; i < 6; ++i) {
    const std::size_t start = frames(noise.range(0.0f, seconds));
    const float hz = noise.range(2800.0f, 4200.0f);
    double phase = 0;
    for (std::size_t j = 0; j < frames(0.12f) && start + j < x.size(); ++j) {
      const float k = static_cast<float>(j) / static_cast<float>(frames(0.12f));
      // The pitch glides, so phase is summed step by step. A 3000 Hz chirp rises to 3750 Hz
      // halfway and returns, while the same half sine takes its level from zero to zero without a
      // click.
      phase += kTwoPi * hz * (1.0 + 0.25 * std::sin(3.14159 * k)) / kRate;
      x[start + j] += 0.05f * std::sin(3.14159f * k) * static_cast<float>(std::sin(phase));
    }
  }
  crossfadeLoop(x, n);
  return x;
}

std::vector<float> rain(float seconds) {
  const std::size_t n = frames(seconds);
  std::vector<float> x(n + frames(0.5f));
  SynthNoise noise(41);
  Biquad wash(Biquad::Shape::HighPass, 900.0f, 0.6f, kRate);
  Biquad soften(Biquad::Shape::LowPass, 7000.0f, 0.6f, kRate);
  Biquad roof(Biquad::Shape::LowPass, 300.0f, 0.7f, kRate);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = 0.5f * soften.process(wash.process(noise.white())) + 0.25f * roof.process(noise.brown());
  // Drops close by.
  const int drops = static_cast<int>(seconds * 90.0f);
  // Start times reach 0.4 s into the 0.5 s tail, so drops go on falling in the part used for the
  // crossfade.
  for (int i = 0; i < drops; ++i)
    synth::addPartial(x, frames(noise.range(0.0f, seconds + 0.4f)), noise.range(1800.0f, 5500.0f), noise.range(0.05f, 0.2f),
                      noise.range(150.0f, 400.0f));
  crossfadeLoop(x, n);
  return x;
}

std::vector<float> thunder(float seconds, unsigned seed, bool near) {
  const std::size_t n = frames(seconds);
  std::vector<float> x(n);
  SynthNoise noise(seed);
  Biquad low(Biquad::Shape::LowPass, near ? 180.0f : 110.0f, 0.7f, kRate);
  Biquad lower(Biquad::Shape::LowPass, 70.0f, 0.7f, kRate);
  Biquad crack(Biquad::Shape::LowPass, 4000.0f, 0.7f, kRate);
  // The rumble rolls in waves as the sound arrives from different parts of the bolt.
  float centres[6], widths[6], levels[6];
  for (int k = 0; k < 6; ++k) {
    // The range needs seconds above 0.5 to stay in order; a 4 s clip puts its waves between 0.3
    // and 2.4 s.
    centres[k] = noise.range(0.3f, seconds * 0.6f);
    widths[k] = noise.range(0.3f, 1.2f);
    levels[k] = noise.range(0.4f, 1.0f);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const float t = secondsAt(i);
    float roll = 0.3f;
    for (int k = 0; k < 6; ++k) roll += levels[k] * bump(t, centres[k], widths[k]);
    // The decay scales with the clip: whatever its length, about 5% is left at the end.
    const float fade = std::exp(-t * 3.0f / seconds);
    // One brown sample feeds both low passes; a second call would advance the noise and give them
    // different input.
    const float b = noise.brown();
    float s = fade * roll * (1.2f * low.process(b) + 0.8f * lower.process(b));
    // The crack dies much faster than the rumble, to about 1% after half a second.
    if (near) s += 0.9f * std::exp(-t * 9.0f) * crack.process(noise.white());
    x[i] = std::tanh(1.2f * s);
  }
  // A near strike gets only a 2 ms fade-in, which keeps its crack sharp; a far one swells in over
  // 0.2 s.
  fadeEdges(x, near ? 0.002f : 0.2f, 0.5f);
  return x;
}

}  // namespace recipes
