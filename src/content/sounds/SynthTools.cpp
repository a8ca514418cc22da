/*
 * Supplies the oscillators, unit conversions and buffer steps that the sound recipes share. The
 * buffer steps change the caller's vector in place. For a loop, the caller renders past n samples
 * and then folds the surplus into the start with crossfadeLoop() or wrapTail(), which both cut the
 * buffer to n.
 */
#include "content/sounds/SynthTools.h"

#include <algorithm>
#include <cmath>

namespace synth {

std::size_t frames(float seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float loopable(float hz, float seconds) { return std::max(1.0f, std::round(hz * seconds)) / seconds; }

// Taking away the floor folds any cycle count into one turn, so -0.25 reads as 0.75. The table's
// extra entry repeats the start, giving entry 4095 a neighbour to blend toward.
float sine(double cycles) {
  constexpr int kSize = 4096;
  static const std::vector<float> table = [] {
    std::vector<float> t(kSize + 1);
    for (int i = 0; i <= kSize; ++i) t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    return t;
  }();
  const double pos = (cycles - std::floor(cycles)) * kSize;
  const auto i = static_cast<std::size_t>(pos);
  const float f = static_cast<float>(pos - static_cast<double>(i));
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Expects phase already wrapped to one cycle. Within one step of the jump a parabola bends the
// ramp to meet at 0: with dt 0.1 and phase 0.05, -0.9 becomes -0.65.
float saw(double phase, double dt) {
  double v = 2.0 * phase - 1.0;
  if (phase < dt) {
    double t = phase / dt;
    v -= t + t - t * t - 1.0;
  } else if (phase > 1.0 - dt) {
    double t = (phase - 1.0) / dt;
    v -= t * t + t + t + 1.0;
  }
  return static_cast<float>(v);
}

void crossfadeLoop(std::vector<float>& x, std::size_t n, bool periodic) {
  const std::size_t fade = std::min(x.size() > n ? x.size() - n : 0, n);
  // At i = 0 the sample is wholly x[n], the natural successor of x[n - 1], so the repeat joins
  // smoothly.
  for (std::size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    x[i] = periodic ? x[i] * w + x[n + i] * (1.0f - w) : x[i] * std::sqrt(w) + x[n + i] * std::sqrt(1.0f - w);
  }
  x.resize(n);
}

void removeOffset(std::vector<float>& x, bool loops) {
  if (x.empty()) return;
  // A loop only gets shifted, because a filter starting from rest would treat its two ends
  // differently and open a seam.
  if (loops) {
    double mean = 0;
    for (float s : x) mean += s;
    mean /= static_cast<double>(x.size());
    for (float& s : x) s -= static_cast<float>(mean);
    return;
  }
  // One-pole high pass near 15 Hz: leaves the start and end where they were.
  const float r = 1.0f - 2.0f * 3.14159265f * 15.0f / kRate;
  float prevIn = 0, prevOut = 0;
  for (float& s : x) {
    const float out = s - prevIn + r * prevOut;
    prevIn = s;
    prevOut = out;
    s = out;
  }
}

void wrapTail(std::vector<float>& x, std::size_t n) {
  // The modulo lets a tail longer than the clip wrap repeatedly: with n = 100, x[205] lands on
  // x[5]. A tail needs n above zero.
  for (std::size_t i = n; i < x.size(); ++i) x[(i - n) % n] += x[i];
  x.resize(n);
}

void fadeEdges(std::vector<float>& x, float inSeconds, float outSeconds) {
  const std::size_t in = std::min(frames(inSeconds), x.size());
  const std::size_t out = std::min(frames(outSeconds), x.size());
  for (std::size_t i = 0; i < in; ++i) x[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i) x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void normalize(std::vector<float>& x, float peak) {
  float p = 0;
  for (float s : x) p = std::max(p, std::fabs(s));
  if (p < 1e-9f) return;
  const float k = peak / p;
  for (float& s : x) s *= k;
}

void addPartial(std::vector<float>& x, std::size_t at, float hz, float amplitude, float decayPerSecond) {
  // Until it has faded below a thousandth.
  const std::size_t len = std::min(frames(6.9f / decayPerSecond), at < x.size() ? x.size() - at : 0);
  const double step = kTwoPi * hz / kRate;
  const float decay = std::exp(-decayPerSecond / kRate);
  float env = amplitude;
  for (std::size_t i = 0; i < len; ++i) {
    x[at + i] += env * static_cast<float>(std::sin(step * static_cast<double>(i)));
    env *= decay;
  }
}

}  // namespace synth
