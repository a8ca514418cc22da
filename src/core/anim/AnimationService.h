#pragma once
#include <vector>

#include "core/Service.h"
#include "core/scene/Scene.h"

class AnimController;

// The animation phase: advances every active, enabled controller in creation order
// (transitions, state hooks, clip events), then lets the pose drivers on its object pose
// the bones. Needs no engine, so it runs headless too.
class AnimationService : public Service, private SceneObserver {
 public:
  ~AnimationService() override;
  const char* name() const override { return "animation"; }
  void attach(Scene& scene) override;
  void detach(Scene& scene) override;
  void animate(Scene& scene, float dt) override;

  std::size_t controllerCount() const { return controllers_.size(); }

 private:
  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;

  Scene* scene_ = nullptr;
  std::vector<AnimController*> controllers_;
};
