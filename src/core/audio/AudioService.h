#pragma once
#include <vector>

#include "core/Service.h"
#include "core/scene/Scene.h"

class AudioChannel;

// Keeps every channel of the running scene moving with game time (the time scale
// applies). On its own it is the silent service of headless runs and machines with no
// sound device; a device-backed service builds on it and adds the output.
class AudioService : public Service, public SceneObserver {
 public:
  ~AudioService() override;
  const char* name() const override { return "audio"; }

  void attach(Scene& scene) override;
  void detach(Scene& scene) override;
  void afterFrame(Scene& scene, float dt) override;

  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;

  // Channels of the running scene in creation order.
  const std::vector<AudioChannel*>& channels() const { return channels_; }

 protected:
  // Told before a channel leaves the list, so an output can let its voice go.
  virtual void channelRemoved(AudioChannel& channel) {}

 private:
  Scene* scene_ = nullptr;
  std::vector<AudioChannel*> channels_;
};
