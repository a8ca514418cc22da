/*
 * Advances the scene's controllers, then lets the pose drivers beside each one read the result.
 * The list is emptied on attach and detach and filled only through the observer callbacks.
 */
#include "core/anim/AnimationService.h"

#include <algorithm>

#include "core/anim/AnimController.h"
#include "core/anim/PoseDriver.h"

AnimationService::~AnimationService() {
  if (scene_) scene_->removeObserver(this);
}

void AnimationService::attach(Scene& scene) {
  scene_ = &scene;
  controllers_.clear();
  scene.addObserver(this);
}

void AnimationService::detach(Scene& scene) {
  scene.removeObserver(this);
  scene_ = nullptr;
  controllers_.clear();
}

void AnimationService::componentAdded(Component& c) {
  if (auto* a = dynamic_cast<AnimController*>(&c)) controllers_.push_back(a);
}

void AnimationService::componentRemoved(Component& c) {
  if (auto* a = dynamic_cast<AnimController*>(&c))
    controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), a), controllers_.end());
}

void AnimationService::animate(Scene& scene, float dt) {
  // Controllers made by a hook this frame wait for the next one.
  const std::size_t n = controllers_.size();
  // The second bound is needed because a hook may remove controllers and shrink the list below n.
  for (std::size_t i = 0; i < n && i < controllers_.size(); ++i) {
    AnimController* a = controllers_[i];
    if (!a->isActiveAndEnabled()) continue;
    a->advance(dt);
    // Hooks and clip events run inside advance() and may switch the controller off; its pose is
    // then not applied.
    if (!a->isActiveAndEnabled()) continue;
    const auto& parts = a->object().components();
    for (std::size_t k = 0; k < parts.size(); ++k) {
      auto* pose = dynamic_cast<PoseDriver*>(parts[k].get());
      if (pose && pose->isActiveAndEnabled()) scene.guarded([&] { pose->applyPose(*a, dt); });
    }
  }
}
