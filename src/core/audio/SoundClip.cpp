/*
 * Builds an immutable clip and measures its loudness from the samples.
 */
#include "core/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

// A rate below 1 is raised to 1, so the length never divides by zero: 22050 samples at 44100 Hz
// last 0.5 s.
SoundClip::SoundClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(std::max(sampleRate, 1)), samples_(std::move(samples)) {
  length_ = static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
}

SoundClipPtr SoundClip::make(std::string name, int sampleRate, std::vector<float> samples) {
  return std::make_shared<const SoundClip>(std::move(name), sampleRate, std::move(samples));
}

// Samples 0.6 and -0.8 give sqrt(1.0 / 2), about 0.71, where peak gives 0.8.
float SoundClip::rms() const {
  if (samples_.empty()) return 0.0f;
  double sum = 0;
  for (float s : samples_) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

float SoundClip::peak() const {
  float p = 0;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}
