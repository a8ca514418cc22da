#pragma once
#include <memory>

#include "core/audio/AudioService.h"

// Plays the scene's channels through OpenAL Soft. A pool of sources goes to the loudest
// playing channels as heard from the main camera; the rest keep moving silently. With
// no device it stays the silent service, so the game behaves the same.
class OpenAlAudioService : public AudioService {
 public:
  enum class Output {
    System,    // the default sound device
    Loopback,  // no device: samples are rendered on request (tests, tools)
  };
  explicit OpenAlAudioService(Output output = Output::System, int sourceCount = 32, int loopbackRate = 44100);
  ~OpenAlAudioService() override;
  const char* name() const override { return "openal"; }

  bool hasDevice() const;
  int sourceCount() const;
  // Whether a source plays this channel after the last sync.
  bool hasVoice(const AudioChannel& channel) const;

  void detach(Scene& scene) override;
  // Listener at the main camera, then sources for the loudest channels.
  void present(Scene& scene) override;

  // Loopback output only: mixes `frames` stereo float frames into out (2 × frames
  // floats). False without a loopback device.
  bool renderLoopback(float* out, int frames);

 protected:
  void channelRemoved(AudioChannel& channel) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
