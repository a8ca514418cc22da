/*
 * Follows one scene at a time as its observer: component arrivals and departures edit the channel
 * list, and after each frame the active channels on it are advanced.
 */
#include "core/audio/AudioService.h"

#include <algorithm>

#include "core/audio/AudioChannel.h"

AudioService::~AudioService() {
  if (scene_) scene_->removeObserver(this);
}

void AudioService::attach(Scene& scene) {
  if (scene_) detach(*scene_);
  scene_ = &scene;
  scene.addObserver(this);  // reports the channels already there
}

void AudioService::detach(Scene& scene) {
  if (scene_ != &scene) return;
  scene.removeObserver(this);
  // Announces every channel here, since with the observer gone componentRemoved no longer does it.
  for (AudioChannel* c : channels_) channelRemoved(*c);
  channels_.clear();
  scene_ = nullptr;
}

void AudioService::afterFrame(Scene& scene, float dt) {
  for (AudioChannel* c : channels_) {
    if (c->isActiveAndEnabled()) c->advance(dt);
  }
}

void AudioService::componentAdded(Component& c) {
  if (auto* channel = dynamic_cast<AudioChannel*>(&c)) channels_.push_back(channel);
}

void AudioService::componentRemoved(Component& c) {
  auto* channel = dynamic_cast<AudioChannel*>(&c);
  if (!channel) return;
  auto it = std::find(channels_.begin(), channels_.end(), channel);
  if (it == channels_.end()) return;
  // The hook runs while the channel is still listed, the same order detach keeps.
  channelRemoved(*channel);
  channels_.erase(it);
}
