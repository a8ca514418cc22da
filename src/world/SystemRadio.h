#pragma once
#include "core/audio/SoundClip.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class UiSlider;

// The city's background sound on one channel: the car radio while the player drives, the
// rain while it falls, the city otherwise, fading the old sound out before the new one
// comes in. The radio plays on in the background, so a car picks it up where it would be.
class SystemRadio : public Component {
 public:
  static constexpr float FadeRate = 0.3f;     // volume per second, out and in
  static constexpr float CarVolume = 0.5f;    // times the music slider
  static constexpr float RainVolume = 0.5f;
  static constexpr float CityVolume = 0.3f;

  SoundClipPtr AudioCity;
  SoundClipPtr AudioCar;  // required: its length wraps the radio's position
  SoundClipPtr AudioRain;
  Ref<AudioChannel> Audio;    // required
  Ref<UiSlider> sliderMusic;  // required: the settings panel's music slider, read every frame
  float timeRadio = 0.0f;     // seconds into the radio track as if it had never stopped

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  // One frame toward `clip` at `volume`: out with a different clip first, then in.
  void SetAudio(const SoundClipPtr& clip, float volume);

 private:
  void registerProbes();
  void removeProbes();
  static inline SystemRadio* probeOwner_ = nullptr;
};
