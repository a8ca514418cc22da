#include "world/SystemRadio.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/ReportProbes.h"
#include "core/audio/AudioChannel.h"
#include "core/scene/MissingReference.h"
#include "core/time/Time.h"
#include "core/ui/UiSlider.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "world/TIME.h"

void SystemRadio::onStart() { registerProbes(); }

void SystemRadio::onDestroy() { removeProbes(); }

void SystemRadio::onFrame() {
  if (!AudioCar) throw MissingReference("SystemRadio: no radio track");
  timeRadio += Time::deltaTime();
  if (timeRadio > AudioCar->length()) timeRadio = 0.0f;
  const Ref<Player>& player = InputManager::player;
  if (!player) return;
  if (player->driving)
    SetAudio(AudioCar, CarVolume * sliderMusic->value);
  else if (TIME::IA_Rain)
    SetAudio(AudioRain, RainVolume);
  else
    SetAudio(AudioCity, CityVolume);
}

// A lower target than the volume now leaves the volume alone: lowering the music slider
// is heard only from the next change of sound.
void SystemRadio::SetAudio(const SoundClipPtr& clip, float volume) {
  AudioChannel& channel = *Audio;
  const float step = FadeRate * Time::deltaTime();
  if (channel.clip != clip) {
    if (channel.volume > 0.0f) channel.volume = std::max(channel.volume - step, 0.0f);
    if (channel.volume > 0.0f) return;
    channel.clip = clip;
    if (clip == AudioCar) channel.setTime(timeRadio);
    channel.play();
    return;
  }
  if (volume > channel.volume) channel.volume = std::min(channel.volume + step, 1.0f);
}

// A scene torn down for the next one may skip onDestroy, so the probes hold the radio by
// a handle and read null once it has gone.
void SystemRadio::registerProbes() {
  probeOwner_ = this;
  const Ref<SystemRadio> self(this);
  ReportProbes::add("radio.clip", [self]() -> nlohmann::json {
    if (!self || !self->Audio || !self->Audio->clip) return nullptr;
    return self->Audio->clip->name();
  });
  ReportProbes::add("radio.volume", [self]() -> nlohmann::json {
    if (!self || !self->Audio) return nullptr;
    return self->Audio->volume;
  });
  ReportProbes::add("radio.position", [self]() -> nlohmann::json {
    if (!self || !self->Audio || !self->Audio->clip) return nullptr;
    return self->Audio->time();
  });
  ReportProbes::add("radio.timeRadio", [self]() -> nlohmann::json {
    if (!self) return nullptr;
    return self->timeRadio;
  });
}

void SystemRadio::removeProbes() {
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  for (const char* field : {"radio.clip", "radio.volume", "radio.position", "radio.timeRadio"}) ReportProbes::remove(field);
}
