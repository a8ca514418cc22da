#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class SoundClip;
// Clips are shared assets: every channel that plays one holds the same instance.
using SoundClipPtr = std::shared_ptr<const SoundClip>;

// A sound asset: mono PCM in -1..1 at its own sample rate. Immutable once made.
class SoundClip {
 public:
  SoundClip(std::string name, int sampleRate, std::vector<float> samples);
  static SoundClipPtr make(std::string name, int sampleRate, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  std::size_t sampleCount() const { return samples_.size(); }
  // Seconds.
  float length() const { return length_; }
  float rms() const;
  float peak() const;

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
  float length_;
};
