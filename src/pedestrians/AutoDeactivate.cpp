/*
 * Times a dropped object, then returns it hidden to the hand in the local pose recorded at
 * creation, which must therefore be its pose in the hand.
 */
#include "pedestrians/AutoDeactivate.h"

#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

void AutoDeactivate::onCreate() {
  rb_ = object().get<RigidBody>();
  cc_ = object().get<CollisionShape>();
  pos_ = object().localPosition();
  rot_ = object().localRotation();
}

// Hidden in the hand again: carried, not simulated.
void AutoDeactivate::onDeactivate() {
  if (cc_) cc_->isTrigger = true;
  if (rb_) {
    rb_->isKinematic = true;
    rb_->useGravity = false;
  }
  time_ = 0.0f;
}

void AutoDeactivate::onFrame() {
  time_ += Time::deltaTime();
  if (time_ <= limt) return;
  // The parent comes first because the stored pose is relative to the hand; under another parent
  // it would mean a different place.
  object().setParent(bory.get(), false);
  object().setLocalPosition(pos_);
  object().setLocalRotation(rot_);
  object().setActive(false);
  time_ = 0.0f;
  setEnabled(false);
}
